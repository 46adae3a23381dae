/*
 * Lets one running instance per user receive links from later starts of the program. ClaimInstance
 * decides by a file lock which process is the running one; SendAppLink in a later process writes
 * its link to a Unix socket in the same private folder. The service listens on that socket,
 * collects each connection's bytes until the sender closes it, then raises the window and emits
 * the link. The lock has to be claimed before the service is created, because its constructor
 * replaces the socket file.
 */
#include "app_links_plugin.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QWindow>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "app_links_service.h"
#include "plugin_registry.h"
#include "url_scheme_registration.h"

namespace {

// Both ends use this limit: SendAppLink cuts a link to it and acceptAll drops anything larger, so
// exactly 65536 bytes still pass.
constexpr qint64 kMaxLinkBytes = 64 * 1024;

// A folder we own with no access for anybody else; empty when none can be had.
QString ensurePrivateDir(const QString &path) {
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat st {};
    // lstat does not follow a symbolic link, so a link planted under this name fails the directory
    // test instead of leading elsewhere.
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return {};
    // An existing folder may have wider rights: 0755 & 0077 is 0055, not zero, so it is narrowed
    // to 0700.
    if ((st.st_mode & 0077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return {};
    return path;
}

QString socketPath() {
    const QString dir = AppLinks::instanceDir();
    return dir.isEmpty() ? QString() : dir + QStringLiteral("/instance.sock");
}

// The kernel supplies the peer's user id, not the peer itself; a failed query counts as a
// stranger.
bool peerIsSameUser(qintptr descriptor) {
    struct ucred cred {};
    socklen_t len = sizeof(cred);
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    return cred.uid == ::getuid();
}

class AppLinksPluginService : public AppLinksService {
public:
    explicit AppLinksPluginService(PluginRegistrar *registrar)
        : AppLinksService(QStringLiteral("app_links")), _registrar(registrar) {
        QStringList args = QCoreApplication::arguments();
        if (!args.isEmpty())
            args.removeFirst();
        setInitialLink(args.join(QLatin1Char(' ')));

        const QString path = socketPath();
        if (path.isEmpty())
            return;
        // Only right under the instance lock: without it, this would take the socket away from an
        // instance that is still running.
        QLocalServer::removeServer(path); // a socket left by a crashed instance
        // Has to come before listen, which creates the socket with these access rights.
        _server.setSocketOptions(QLocalServer::UserAccessOption);
        if (!_server.listen(path)) {
            qWarning("app links: cannot listen on %s: %s", qPrintable(path), qPrintable(_server.errorString()));
            return;
        }
        QObject::connect(&_server, &QLocalServer::newConnection, this, [this] { acceptAll(); });
        setAvailable(true);
    }

    bool registerScheme(const QString &scheme, const QString &executablePath) override {
        return UrlSchemeRegistration::registerScheme(scheme, executablePath);
    }

    bool registerLauncher(const QString &executablePath, const QString &iconFile) override {
        return UrlSchemeRegistration::registerLauncher(executablePath, iconFile);
    }

private:
    void acceptAll() {
        while (QLocalSocket *socket = _server.nextPendingConnection()) {
            socket->setParent(this);
            // Checked before any handler is connected, so nothing from another user's process
            // reaches handOver.
            if (!peerIsSameUser(socket->socketDescriptor())) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            // Shared by the two handlers below and freed with their connections. There is no
            // length prefix: the sender's close marks the end of the link.
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer] {
                buffer->append(socket->readAll());
                // Aborting leads to the disconnected handler, whose own size check then discards
                // the buffer.
                if (buffer->size() > kMaxLinkBytes)
                    socket->abort();
            });
            QObject::connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer] {
                // Bytes can still be unread when the sender closes, and they may push the buffer
                // past the limit, hence the second check.
                buffer->append(socket->readAll());
                socket->deleteLater();
                if (buffer->size() <= kMaxLinkBytes)
                    handOver(QString::fromUtf8(*buffer));
            });
        }
    }

    // An empty link, from a start without arguments, still raises the window but emits nothing.
    void handOver(const QString &link) {
        if (QWindow *window = _registrar->window()) {
            const Qt::WindowStates states = window->windowStates();
            // Only the minimized bit is cleared, so a window that was minimized and maximized
            // comes back maximized rather than at its normal size.
            if (states & Qt::WindowMinimized)
                window->setWindowStates(states & ~Qt::WindowMinimized);
            if (window->windowStates() & Qt::WindowMaximized)
                window->showMaximized();
            else if (window->windowStates() & Qt::WindowFullScreen)
                window->showFullScreen();
            else
                window->showNormal();
            window->raise();
            window->requestActivate();
        }
        if (!link.isEmpty())
            Q_EMIT linkReceived(link);
    }

    PluginRegistrar *_registrar;
    QLocalServer _server;
};

} // namespace

namespace AppLinks {

QString instanceDir() {
    // Worked out once per process, an empty result included, so the lock and the socket cannot end
    // up in different folders.
    static const QString dir = [] {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (!runtime.isEmpty() && QDir(QFile::decodeName(runtime)).exists()) {
            const QString d = ensurePrivateDir(QFile::decodeName(runtime) + QStringLiteral("/tarvo"));
            if (!d.isEmpty())
                return d;
        }
        return ensurePrivateDir(QStringLiteral("/tmp/tarvo-%1").arg(::getuid()));
    }();
    return dir;
}

bool ClaimInstance() {
    static bool claimed = false;
    // A second call must not lock again: flock treats a newly opened descriptor as a rival even
    // within one process and would report the lock as taken.
    if (claimed)
        return true;
    const QString dir = instanceDir();
    if (dir.isEmpty())
        return true; // nowhere to coordinate: run on our own
    const QByteArray lockPath = QFile::encodeName(dir + QStringLiteral("/instance.lock"));
    // O_CLOEXEC keeps programs started from here from inheriting the descriptor and holding the
    // lock after this process ends.
    const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        claimed = true; // the descriptor stays open, and the lock held, until exit
        return true;
    }
    ::close(fd);
    return false;
}

bool SendAppLink(const QString &link, int timeoutMs) {
    const QByteArray path = QFile::encodeName(socketPath());
    sockaddr_un addr {};
    // One byte must remain for the terminating zero, which the zero-initialised addr already
    // provides.
    if (path.isEmpty() || size_t(path.size()) >= sizeof(addr.sun_path))
        return false;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));

    // The running instance may still be starting: its lock is taken before
    // its window and its listener exist.
    QElapsedTimer timer;
    timer.start();
    while (true) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) == 0) {
            // An empty link sends no bytes and returns true; the connection alone raises the other
            // window.
            const QByteArray bytes = link.toUtf8().left(kMaxLinkBytes);
            qsizetype sent = 0;
            while (sent < bytes.size()) {
                // MSG_NOSIGNAL turns a closed peer into an error return; otherwise SIGPIPE would
                // end this process.
                const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += n;
            }
            ::close(fd);
            return sent == bytes.size();
        }
        ::close(fd);
        // Tested after an attempt, so even a timeout of 0 tries to connect once.
        if (timer.elapsed() >= timeoutMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

} // namespace AppLinks

void RegisterAppLinksPlugin(PluginRegistrar *registrar) {
    registrar->addService(new AppLinksPluginService(registrar));
}
