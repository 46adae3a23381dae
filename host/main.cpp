#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <dlfcn.h>
#include <thread>

#include "app_links_plugin.h"
#include "engine_window.h"
#include "utils.h"

namespace {
// The window icon, decoded by Qt's own PNG reader. A reader that guesses
// the format first loads every image-format plug-in on the system (and the
// libraries behind them) to ask each whether it can read the file: some
// 40 ms before the first frame, for an icon whose format is known.
QIcon pngIcon(const QString &path) {
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

// Fontconfig reads its configuration files and font caches (some 10 ms)
// the first time Qt's font database asks for fonts, on the UI thread (the
// plug-ins the window registers read the font families). A worker started
// at the top of main does it meanwhile, while the application object and
// its platform plug-in are made; Qt's own FcInit then finds it done
// (fontconfig sets its configuration up once, thread-safely). Fontconfig
// comes with Qt's GUI library; the host does not link it itself, so it is
// looked up, and skipped when absent.
std::jthread startFontconfigSetUp() {
    return std::jthread([] {
        using FcInitFunction = int (*)();
        if (auto init = reinterpret_cast<FcInitFunction>(dlsym(RTLD_DEFAULT, "FcInit")))
            init();
    });
}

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
    std::jthread fontconfigSetUp = startFontconfigSetUp();

    QCoreApplication::setOrganizationName(QStringLiteral("Kestrin"));
    QCoreApplication::setApplicationName(QStringLiteral("Tarvo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TARVO_VERSION_TEXT));
    QApplication application(argc, argv);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Tarvo"));
    QGuiApplication::setDesktopFileName(QStringLiteral("tarvo"));
    QGuiApplication::setQuitOnLastWindowClosed(false);

    // The data folder sits beside the program.
    const QString dataFolder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data"));
    QGuiApplication::setWindowIcon(pngIcon(QDir(dataFolder).filePath(QStringLiteral("assets/image/logo/Logo-Round-256.png"))));
    EngineProject project = EngineProject::fromDataFolder(dataFolder);
    project.entrypointArguments = arguments;

    // Done before the window, whose plug-ins read the font families.
    fontconfigSetUp.join();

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
