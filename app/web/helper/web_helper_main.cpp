// tarvo-web: the app's web engine in a process of its own (see
// utils/web_helper_protocol.h). The app starts it when a theme page or the
// sync page needs the engine and closes its standard input when none is
// left; the engine's memory and its own helper processes end with it.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include "web_helper.h"

int main(int argc, char *argv[]) {
    // Ends with the app, however the app ends.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // A closed pipe is seen as a write error, not as a signal.
    ::signal(SIGPIPE, SIG_IGN);

    // Standard output carries protocol bytes only: the protocol keeps the
    // original descriptor (not inherited by the engine's processes) and
    // everything else that writes to standard output lands on standard error.
    const int protocolOut = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (protocolOut < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        return 1;

    // The app's names, so the themes' profile keeps its storage where the
    // app kept it.
    QCoreApplication::setOrganizationName(QStringLiteral("Kestrin"));
    QCoreApplication::setApplicationName(QStringLiteral("Tarvo"));

    QtWebEngineQuick::initialize();
    // Theme views are drawn offscreen into images: the software backend needs
    // neither a display nor OpenGL. After initialize(), which selects OpenGL.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);

    QGuiApplication app(argc, argv);
    // The developer tools window closing does not end the helper.
    app.setQuitOnLastWindowClosed(false);

    int exitCode = 0;
    {
        WebHelper helper(STDIN_FILENO, protocolOut);
        helper.start();
        exitCode = app.exec();
    }
    return exitCode;
}
