/*
 * Prepares and inspects both sides of an export or import. Items go in and out through BoxDataTool
 * and need an open store, while archives are built and listed with libzip alone, so a test can
 * compare the two independently. Paths are made by appending to root(), which ends in a slash.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <zip.h>

#include "page/schedule/store/box_data_tool.h"
#include "page/schedule/store/box_database_helper.h"
#include "wait_for.h"

// Helpers of the box-data transfer tests: the live store in the test's own
// home folder, items, and archives read or made with libzip.
namespace TransferFixture {

inline QString root() { return BoxDatabaseHelper::getBoxRootPath(); }

inline void writeFile(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // A failed check leaves only this helper; the calling test runs on.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A missing file and an empty one both read as empty bytes.
inline QByteArray readFile(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Ids are "a-0", "a-1" and so on, so a repeated prefix reuses them.
inline void putItems(const QString &prefix, int count) {
    QList<BoxData> items;
    for (int i = 0; i < count; ++i)
        items << BoxData(QStringLiteral("%1-%2").arg(prefix).arg(i), QStringLiteral("todo"), 1000 + i,
                         QStringLiteral("{\"content\":\"%1\"}").arg(i), QStringLiteral("{}"));
    Tests::waitFor(BoxDataTool::setMany(items, false));
}

inline QStringList liveUuids() {
    QStringList uuids;
    for (const BoxData &item : BoxDataTool::getAll(true))
        uuids << item.uuid;
    // Sorted as text, "a-10" before "a-2", so lists compare whatever the store's order.
    uuids.sort();
    return uuids;
}

// The entry names of an archive, in archive order.
inline QStringList entries(const QString &archive) {
    QStringList names;
    int error = 0;
    zip_t *z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
    if (!z)
        return names;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i)
        names << QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0));
    zip_discard(z);
    return names;
}

struct Entry {
    QString name;
    QByteArray content;
    bool symlink = false;
};

// An archive with exactly these entries (names as given, unchecked).
inline bool makeArchive(const QString &path, const QList<Entry> &list) {
    QFile::remove(path);
    int error = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z)
        return false;
    for (const Entry &e : list) {
        const QByteArray name = e.name.toUtf8();
        // A final slash makes a folder entry; its content is ignored.
        if (name.endsWith('/')) {
            zip_dir_add(z, name.constData(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        // libzip reads the buffer at zip_close and then frees it, hence a malloc copy. At least
        // one byte, since malloc(0) may return null.
        auto *copy = static_cast<char *>(malloc(size_t(std::max<qsizetype>(1, e.content.size()))));
        memcpy(copy, e.content.constData(), size_t(e.content.size()));
        zip_source_t *src = zip_source_buffer(z, copy, zip_uint64_t(e.content.size()), 1);
        const zip_int64_t index = zip_file_add(z, name.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        // The upper 16 bits hold the Unix mode: 0120000 marks a link, 0777 its permissions.
        if (e.symlink)
            zip_file_set_external_attributes(z, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, (0120777u) << 16);
    }
    // The archive is written only here.
    return zip_close(z) == 0;
}

} // namespace TransferFixture
