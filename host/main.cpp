#include <QApplication>
#include <QIcon>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include "app_links_plugin.h"
#include "engine_window.h"
#include "utils.h"

namespace {
QString joinedLink(const std::vector<std::string> &arguments) {
    QStringList parts;
    for (const std::string &a : arguments)
        parts << QString::fromStdString(a);
    return parts.join(QLatin1Char(' '));
}
} // namespace

int main(int argc, char **argv) {
    HostStartTimer().start();
    const std::vector<std::string> arguments = GetCommandLineArguments(argc, argv);

    // One instance per user: a later start hands its link over and ends.
    if (!AppLinks::ClaimInstance()) {
        AppLinks::SendAppLink(joinedLink(arguments));
        return 0;
    }

    CreateAndAttachConsole();

    QCoreApplication::setOrganizationName(QStringLiteral("Kestrin"));
    QCoreApplication::setApplicationName(QStringLiteral("Tarvo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TARVO_VERSION_TEXT));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QtWebEngineQuick::initialize();
    QApplication application(argc, argv);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Tarvo"));
    QGuiApplication::setDesktopFileName(QStringLiteral("tarvo"));
    QGuiApplication::setQuitOnLastWindowClosed(false);

    // The data folder sits beside the program.
    const QString dataFolder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data"));
    QGuiApplication::setWindowIcon(
        QIcon(QDir(dataFolder).filePath(QStringLiteral("assets/image/logo/Logo-Round-256.png"))));
    EngineProject project = EngineProject::fromDataFolder(dataFolder);
    project.entrypointArguments = arguments;

    int exitCode = 1;
    {
        EngineWindow window(project);
        if (window.Create(QStringLiteral("Tarvo"), {10, 10}, {1280, 720})) {
            window.SetQuitOnClose(false);
            exitCode = application.exec();
        }
    }
    return exitCode;
}
