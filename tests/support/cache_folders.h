#pragma once

// What the benchmarks say of the caches a run starts with: the driver's and
// Qt's shader caches decide whether a first frame also compiles shaders.
#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

namespace CacheFolders {

// What a cache folder holds, by its top folders: "name N files K KiB", or
// "none".
inline QString describe(const QString &cache) {
    QMap<QString, QPair<int, qint64>> folders;
    QDirIterator it(cache, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString relative = QDir(cache).relativeFilePath(it.filePath());
        const QString folder = relative.section(QLatin1Char('/'), 0, 0);
        folders[folder].first += 1;
        folders[folder].second += it.fileInfo().size();
    }
    QStringList parts;
    for (auto f = folders.cbegin(); f != folders.cend(); ++f)
        parts << QStringLiteral("%1 %2 files %3 KiB").arg(f.key()).arg(f.value().first).arg(f.value().second / 1024);
    return parts.isEmpty() ? QStringLiteral("none") : parts.join(QStringLiteral(", "));
}

} // namespace CacheFolders
