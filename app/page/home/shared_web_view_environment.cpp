/*
 * Keeps the environment as one process-wide string, the user-data path: create() fills it,
 * exists() tests it for emptiness and reset() empties it.
 */
#include "shared_web_view_environment.h"

#include <QDir>

#include "page/schedule/store/box_database_helper.h"

namespace {
QString &userData() {
    static QString folder;
    return folder;
}
} // namespace

QString SharedWebViewEnvironment::webViewFolder() { return BoxDatabaseHelper::getPath(); }

bool SharedWebViewEnvironment::create(const QString &folder) {
    const QString data = QDir(folder).filePath(QStringLiteral("user-data"));
    // mkpath also succeeds for a folder already there. On failure the path of an earlier create()
    // stays in force.
    if (!QDir().mkpath(folder) || !QDir().mkpath(data))
        return false;
    userData() = QDir::cleanPath(data);
    return true;
}

bool SharedWebViewEnvironment::exists() { return !userData().isEmpty(); }

QString SharedWebViewEnvironment::userDataFolder() { return userData(); }

void SharedWebViewEnvironment::reset() { userData().clear(); }
