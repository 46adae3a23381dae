/*
 * Loads a shared library that lies beside the binary holding this code and returns the address of
 * one symbol, or null after logging the reason.
 */
#include "side_library.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <dlfcn.h>

void *loadSideLibrary(const QString &fileName, const char *symbol, const QLoggingCategory &category,
                      const char *what) {
    QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/") + fileName);
    Dl_info info{};
    // dladdr names the file that contains this function: from /x/data/a.so, "media.so" becomes
    // /x/data/media.so. The path under the program's folder stays as the fallback.
    if (dladdr(reinterpret_cast<void *>(&loadSideLibrary), &info) && info.dli_fname && *info.dli_fname)
        path = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteDir().filePath(fileName);
    // Destroying a QLibrary does not unload the library, so the returned address outlives this
    // object.
    QLibrary library(path);
    if (!library.load()) {
        qCWarning(category).noquote() << QStringLiteral("%1: cannot load %2 - %3").arg(QLatin1String(what), path, library.errorString());
        return nullptr;
    }
    void *address = reinterpret_cast<void *>(library.resolve(symbol));
    if (!address)
        qCWarning(category).noquote() << QStringLiteral("%1: %2 has no entry point").arg(QLatin1String(what), path);
    return address;
}
