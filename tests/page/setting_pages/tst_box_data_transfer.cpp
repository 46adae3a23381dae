// Export and import of the box store as ".vkx" on the real item store in
// the test's own home folder: the archive's entries and mode, the round
// trip with attachments, crafted archives that must leave the live store
// as it was, and a swap that fails half-way and rolls back.
#include <QTest>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "app_globals.h"
#include "fake_clock.h"
#include "localization/better_localization.h"
#include "page/setting/pages/box_data_transfer.h"
#include "page/setting/setting_page_state.h"
#include "recording_ui_bridge.h"
#include "transfer_fixture.h"
#include "utils/database_helper.h"
#include "utils/secret_store.h"
#include "utils/settings.h"
#include "wait_for.h"

using namespace TransferFixture;

class TestBoxDataTransfer : public QObject {
    Q_OBJECT

    RecordingUiBridge ui;
    QTemporaryDir outside;

    // The live store must be open and hold exactly `uuids`.
    void expectLive(const QStringList &uuids) {
        QVERIFY(BoxDatabaseHelper::instance()->isOpen());
        QCOMPARE(liveUuids(), uuids);
    }
    // No staging or backup folder is left beside the store.
    void expectNoLeftovers() {
        const QDir parent(QFileInfo(QDir(root()).absolutePath()).absolutePath());
        QCOMPARE(parent.entryList({QStringLiteral(".box-import-*")}, QDir::AllEntries | QDir::Hidden), QStringList());
    }

private Q_SLOTS:
    void initTestCase() {
        SecretStore::setBackend(SecretStore::Backend::File);
        QVERIFY(Tests::waitFor(DatabaseHelper::initDatabase()));
        Tests::waitFor(Tests::appSettings()->init());
        Tests::appSettings()->setValue(QStringLiteral("hasImportV3"), QStringLiteral("true"));
        Tests::waitFor(BoxDatabaseHelper::instance()->init());
        QVERIFY(outside.isValid());
    }
    void init() {
        Tests::waitFor(BoxDataTool::clear());
        BoxDatabaseHelper::instance()->close();
        QDir(root()).removeRecursively();
        Tests::waitFor(BoxDatabaseHelper::instance()->init());
        ui.toasts.clear();
    }

    // The file name carries the local time; the archive holds the data file
    // (a snapshot), every folder below a month folder and every file once,
    // never the lock file or the live log; it is readable by its owner only.
    void exportArchive() {
        putItems(QStringLiteral("a"), 3);
        writeFile(root() + QStringLiteral("lock.mdb"), "lock");
        writeFile(root() + QStringLiteral("2025-03/image/a.png"), "png");
        QDir().mkpath(root() + QStringLiteral("2025-03/file"));
        // The month folders of today are made by the store too; keep only ours.
        for (const QString &name : QDir(root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (name != QLatin1String("2025-03"))
                QDir(root() + name).removeRecursively();

        QCOMPARE(BoxDataTransfer::exportFileName(QDateTime(QDate(2025, 3, 14), QTime(9, 30, 5))),
                 QStringLiteral("tarvo_box_database_20250314093005.vkx"));
        const QString target = outside.filePath(QStringLiteral("out.vkx"));
        writeFile(target, "an older export");
        const auto outcome = Tests::waitFor(BoxDataTransfer::writeArchiveInBackground(root(), target));
        QVERIFY2(outcome.ok(), qPrintable(outcome.error));
        QCOMPARE(entries(target), (QStringList{QStringLiteral("2025-03/file/"), QStringLiteral("2025-03/image/"),
                                               QStringLiteral("2025-03/image/a.png"), QStringLiteral("objects.db")}));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(target).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
        // Nothing of the work folder is left beside the target.
        QCOMPARE(QDir(outside.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("out.vkx")});
    }

    // Export, change the live store, import: the exported items and
    // attachments are back; a local folder the archive lacks stays.
    void roundTrip() {
        putItems(QStringLiteral("keep"), 20);
        writeFile(root() + QStringLiteral("2024-01/image/p.png"), "picture");
        writeFile(root() + QStringLiteral("2024-01/file/doc.txt"), "document");
        const QStringList exported = liveUuids();
        const QString archive = outside.filePath(QStringLiteral("round.vkx"));
        QVERIFY(Tests::waitFor(BoxDataTransfer::writeArchiveInBackground(root(), archive)).ok());

        putItems(QStringLiteral("later"), 5);
        writeFile(root() + QStringLiteral("2024-01/image/p.png"), "changed");
        writeFile(root() + QStringLiteral("2030-01/image/local.png"), "local only");

        const auto outcome = Tests::waitFor(BoxDataTransfer::importArchive(archive));
        QVERIFY2(outcome.ok(), qPrintable(outcome.error));
        expectLive(exported);
        QCOMPARE(readFile(root() + QStringLiteral("2024-01/image/p.png")), QByteArray("picture"));
        QCOMPARE(readFile(root() + QStringLiteral("2024-01/file/doc.txt")), QByteArray("document"));
        QCOMPARE(readFile(root() + QStringLiteral("2030-01/image/local.png")), QByteArray("local only"));
        // The store is usable after the swap.
        putItems(QStringLiteral("after"), 1);
        QCOMPARE(liveUuids().size(), exported.size() + 1);
        expectNoLeftovers();
    }

    // Crafted and hostile archives are refused before the live store is
    // touched, each with a message that says why (limits are lowered here
    // so the archives stay small; the benchmark uses the real ones).
    void craftedArchives_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        const QString wrong = i18n(QStringLiteral("文件格式错误"));
        QTest::newRow("zip-slip") << "slip" << wrong;
        QTest::newRow("absolute path") << "absolute" << wrong;
        QTest::newRow("symlink entry") << "symlink" << wrong;
        QTest::newRow("no data file") << "nodata" << wrong;
        QTest::newRow("data file that is no store") << "garbage" << wrong;
        QTest::newRow("truncated archive") << "truncated" << wrong;
        QTest::newRow("not a zip at all") << "text" << wrong;
        QTest::newRow("two entries of one name") << "duplicate" << wrong;
        QTest::newRow("a folder and a file of one name") << "folderfile" << wrong;
        QTest::newRow("entry over the size limit")
            << "huge" << i18n(QStringLiteral("文件中有超过 %1 的条目，未导入任何数据")).arg(QStringLiteral("9.54e-07 GB"));
        QTest::newRow("more entries than allowed")
            << "many" << i18n(QStringLiteral("文件中的条目超过 %1 个，未导入任何数据")).arg(5);
        QTest::newRow("content over the total limit")
            << "total" << i18n(QStringLiteral("文件解压后超过 %1，未导入任何数据")).arg(QStringLiteral("1.91e-06 GB"));
    }
    void craftedArchives() {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        putItems(QStringLiteral("live"), 4);
        const QStringList before = liveUuids();
        const QString good = outside.filePath(QStringLiteral("good.vkx"));
        QVERIFY(Tests::waitFor(BoxDataTransfer::writeArchiveInBackground(root(), good)).ok());
        const QByteArray store = [&] {
            // The data file of a real export, as bytes.
            QTemporaryDir unpack;
            int error = 0;
            zip_t *z = zip_open(QFile::encodeName(good).constData(), ZIP_RDONLY, &error);
            zip_stat_t st;
            zip_stat(z, "objects.db", 0, &st);
            QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
            zip_file_t *f = zip_fopen(z, "objects.db", 0);
            zip_fread(f, bytes.data(), st.size);
            zip_fclose(f);
            zip_discard(z);
            return bytes;
        }();
        const QString archive = outside.filePath(kind + QStringLiteral(".vkx"));
        SafeExtractor::Limits limits = BoxDataTransfer::defaultLimits();
        BoxDataTransfer::Status expected = BoxDataTransfer::Status::WrongFormat;
        if (kind == QLatin1String("slip"))
            QVERIFY(makeArchive(archive, {{QStringLiteral("objects.db"), store}, {QStringLiteral("../evil.txt"), "x"}}));
        else if (kind == QLatin1String("absolute"))
            QVERIFY(makeArchive(archive, {{QStringLiteral("objects.db"), store}, {QStringLiteral("/tmp/evil.txt"), "x"}}));
        else if (kind == QLatin1String("symlink"))
            QVERIFY(makeArchive(archive, {{QStringLiteral("objects.db"), store},
                                          {QStringLiteral("2025-01/image/link"), "/etc/passwd", true}}));
        else if (kind == QLatin1String("nodata"))
            QVERIFY(makeArchive(archive, {{QStringLiteral("2025-01/image/a.png"), "png"}}));
        else if (kind == QLatin1String("garbage"))
            QVERIFY(makeArchive(archive, {{QStringLiteral("objects.db"), QByteArray(8192, 'x')}}));
        else if (kind == QLatin1String("truncated")) {
            const QByteArray bytes = readFile(good);
            writeFile(archive, bytes.left(bytes.size() / 2));
        } else if (kind == QLatin1String("huge")) {
            limits.maxEntryBytes = 1024;
            expected = BoxDataTransfer::Status::OverLimit;
            QVERIFY(makeArchive(archive, {{QStringLiteral("objects.db"), store}}));
        } else if (kind == QLatin1String("duplicate")) {
            // The second "objects.db" would replace the checked first one.
            // libzip writes no two entries of one name: a name of the same
            // length is written, then renamed in the file's bytes.
            QVERIFY(makeArchive(archive, {{QStringLiteral("objects.db"), store},
                                          {QStringLiteral("2025-01/image/a.png"), "png"},
                                          {QStringLiteral("objects.dX"), QByteArray(8192, 'x')}}));
            QByteArray bytes = readFile(archive);
            QCOMPARE(int(bytes.count("objects.dX")), 2); // local header and directory
            writeFile(archive, bytes.replace("objects.dX", "objects.db"));
        } else if (kind == QLatin1String("folderfile")) {
            QVERIFY(makeArchive(archive, {{QStringLiteral("objects.db"), store},
                                          {QStringLiteral("2025-01"), "a file"},
                                          {QStringLiteral("2025-01/"), {}}}));
        } else if (kind == QLatin1String("many")) {
            limits.maxEntries = 5;
            expected = BoxDataTransfer::Status::OverLimit;
            QList<Entry> list{{QStringLiteral("objects.db"), store}};
            for (int i = 0; i < 5; ++i)
                list.append({QStringLiteral("2025-01/image/%1.png").arg(i), "png"});
            QVERIFY(makeArchive(archive, list));
        } else if (kind == QLatin1String("total")) {
            limits.maxTotalBytes = 2048;
            expected = BoxDataTransfer::Status::OverLimit;
            QVERIFY(makeArchive(archive, {{QStringLiteral("objects.db"), store}}));
        } else {
            writeFile(archive, "just text");
        }
        const auto outcome = Tests::waitFor(BoxDataTransfer::importArchive(archive, limits));
        QCOMPARE(int(outcome.status), int(expected));
        QCOMPARE(BoxDataTransfer::messageFor(outcome, limits), message);
        expectLive(before);
        QVERIFY(!QFileInfo::exists(root() + QStringLiteral("evil.txt")));
        QVERIFY(!QFileInfo::exists(QFileInfo(QDir(root()).absolutePath()).absolutePath() + QStringLiteral("/evil.txt")));
        expectNoLeftovers();
    }

    // The default limits stay far above a real store and far below what
    // would take minutes or fill a disk.
    void defaultLimits() {
        const SafeExtractor::Limits limits = BoxDataTransfer::defaultLimits();
        QVERIFY(limits.maxEntries >= 10000 && limits.maxEntries < 100000);
        QVERIFY(limits.maxEntryBytes >= 1LL << 30 && limits.maxEntryBytes <= limits.maxTotalBytes);
        QVERIFY(limits.maxTotalBytes <= 16LL << 30);
    }

    // The staging folders of an import that ended half-way go at the next
    // start; a folder of set-aside live files and everything else stay.
    void leftoversRemoved() {
        const QString parent = QFileInfo(QDir(root()).absolutePath()).absolutePath() + QLatin1Char('/');
        writeFile(parent + QStringLiteral(".box-import-AbC123/objects.db"), "staged");
        writeFile(parent + QStringLiteral(".box-import-AbC123/2025-01/image/a.png"), "png");
        writeFile(parent + QStringLiteral(".box-import-x9Yz00/objects.db"), "staged");
        writeFile(parent + QStringLiteral(".box-import-backup-Qw12Er/objects.db"), "set aside");
        writeFile(parent + QStringLiteral("focus_layout/keep.txt"), "theme");
        putItems(QStringLiteral("live"), 2);
        const QStringList before = liveUuids();
        BoxDataTransfer::removeLeftovers(root());
        QVERIFY(!QFileInfo::exists(parent + QStringLiteral(".box-import-AbC123")));
        QVERIFY(!QFileInfo::exists(parent + QStringLiteral(".box-import-x9Yz00")));
        QCOMPARE(readFile(parent + QStringLiteral(".box-import-backup-Qw12Er/objects.db")), QByteArray("set aside"));
        QCOMPARE(readFile(parent + QStringLiteral("focus_layout/keep.txt")), QByteArray("theme"));
        expectLive(before);
        QDir(parent + QStringLiteral(".box-import-backup-Qw12Er")).removeRecursively();
    }

    // The extension is compared as it is: "VKX" is refused, nothing changes.
    void wrongExtension() {
        putItems(QStringLiteral("live"), 2);
        const QString archive = outside.filePath(QStringLiteral("backup.VKX"));
        QVERIFY(Tests::waitFor(BoxDataTransfer::writeArchiveInBackground(root(), archive)).ok());
        const auto outcome = Tests::waitFor(BoxDataTransfer::importArchive(archive));
        QCOMPARE(int(outcome.status), int(BoxDataTransfer::Status::WrongFormat));
        QCOMPARE(liveUuids().size(), 2);
    }

    // A swap that fails after the data file has been replaced puts the old
    // files back and reopens the old store.
    void failedSwapRollsBack() {
        putItems(QStringLiteral("old"), 3);
        writeFile(root() + QStringLiteral("2025-05/image/old.png"), "old picture");
        // An archive from another store, with a month folder where the live
        // root has a plain file of that name.
        const QString archive = outside.filePath(QStringLiteral("other.vkx"));
        putItems(QStringLiteral("new"), 2);
        writeFile(root() + QStringLiteral("2025-06/image/b.png"), "new picture");
        QVERIFY(Tests::waitFor(BoxDataTransfer::writeArchiveInBackground(root(), archive)).ok());
        QList<BoxData> added;
        for (const BoxData &item : BoxDataTool::getAll(true))
            if (item.uuid.startsWith(QLatin1String("new")))
                added << item;
        Tests::waitFor(BoxDataTool::delMany(added));
        QDir(root() + QStringLiteral("2025-06")).removeRecursively();
        writeFile(root() + QStringLiteral("2025-06"), "a file in the way");
        const QStringList oldItems = liveUuids();
        QCOMPARE(BoxDataTool::getAll().size(), 3);

        const auto outcome = Tests::waitFor(BoxDataTransfer::importArchive(archive));
        QCOMPARE(int(outcome.status), int(BoxDataTransfer::Status::Failed));
        expectLive(oldItems);
        QCOMPARE(readFile(root() + QStringLiteral("2025-06")), QByteArray("a file in the way"));
        QCOMPARE(readFile(root() + QStringLiteral("2025-05/image/old.png")), QByteArray("old picture"));
        QCOMPARE(BoxDataTool::getAll().size(), 3);
        expectNoLeftovers();
    }

    // The settings rows: export and import each ask first; a cancelled
    // folder choice exports nothing; a picked ".VKX" toasts the format error.
    void rowFlows() {
        BoxDataTransfer::setPickers([]() -> QCoro::Task<QString> { co_return QString(); },
                                    []() -> QCoro::Task<QString> { co_return QStringLiteral("/tmp/backup.VKX"); });
        QVERIFY(!Tests::waitFor(SettingPageState::exportBoxData()));
        BoxDataTransfer::importRow();
        const auto &alert = ui.requests.last();
        QCOMPARE(alert.kind, QStringLiteral("alert"));
        QCOMPARE(alert.actions.size(), 2);
        ui.reportEvent(alert.id, QStringLiteral("action"), 1);
        QTRY_VERIFY(!ui.toasts.isEmpty());
        QCOMPARE(ui.toasts.last().first, i18n(QStringLiteral("文件格式错误")));

        const QString folder = outside.filePath(QStringLiteral("picked"));
        QDir().mkpath(folder);
        BoxDataTransfer::setPickers([folder]() -> QCoro::Task<QString> { co_return folder; }, {});
        QVERIFY(Tests::waitFor(SettingPageState::exportBoxData()));
        const QStringList written = QDir(folder).entryList({QStringLiteral("tarvo_box_database_*.vkx")}, QDir::Files);
        QCOMPARE(written.size(), 1);
        QVERIFY(ui.toasts.last().first.endsWith(written.first()));
        BoxDataTransfer::setPickers({}, {});
    }
};

QTEST_MAIN(TestBoxDataTransfer)
#include "tst_box_data_transfer.moc"
