/*
 * Keeps one copy of the launch data for the whole process: set() fills it and the getters read it.
 * Before set(), the pointers are null and the arguments empty.
 */
#include "app_host.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace {
struct HostState {
    // These pointers do not own their objects; each turns null when its object is destroyed, so a
    // getter can return null even after set().
    QPointer<QQmlEngine> engine;
    QPointer<QQuickItem> view;
    QPointer<QQuickWindow> window;
    QStringList arguments;
    QString dataDir;
};
HostState &state() {
    static HostState s;
    return s;
}
} // namespace

void AppHost::set(const TarvoAppLaunch &launch) {
    HostState &s = state();
    s.engine = launch.engine;
    s.view = launch.view;
    s.window = launch.window;
    // Cleared first, so that a second set() replaces the arguments instead of adding to them.
    s.arguments.clear();
    for (const std::string &a : launch.arguments)
        s.arguments << QString::fromStdString(a);
    s.dataDir = launch.dataDir;
}

QQmlEngine *AppHost::engine() { return state().engine; }
QQuickItem *AppHost::view() { return state().view; }
QQuickWindow *AppHost::window() { return state().window; }
QStringList AppHost::arguments() { return state().arguments; }

QString AppHost::dataDir() {
    if (!state().dataDir.isEmpty())
        return state().dataDir;
    // A variable that is set but empty counts as unset.
    if (const QByteArray env = qgetenv("TARVO_DATA_DIR"); !env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data"));
}

QString AppHost::assetsDir() { return QDir(dataDir()).filePath(QStringLiteral("assets")); }
