/*
 * Runs one helper process for the app and exchanges framed CBOR maps with it over its standard
 * input and output. Holders are counted: acquire() starts the process, and the last release()
 * begins an idle countdown that ends by closing its input. Output gathers in _input, is cut into
 * messages and goes to the handler stored under the message's kind and id. _closing marks a
 * process that was asked to end, which counts as not running when a holder or message needs one.
 * Theme roots are kept here, so start() can register them again with each new process.
 */
#include "web_helper_process.h"

#include <QCborValue>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QThread>
#include <dlfcn.h>

#include "clock.h"
#include "core_log.h"
#include "web_helper_protocol.h"

namespace {
QString handlerKey(const QString &kind, int id) { return kind + QLatin1Char(':') + QString::number(id); }
} // namespace

WebHelperProcess *WebHelperProcess::instance() {
    // The helper is a child of the application object and is deleted with it; the QPointer then
    // turns null instead of dangling.
    static QPointer<WebHelperProcess> helper;
    if (helper)
        return helper;
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return nullptr;
    helper = new WebHelperProcess(app);
    return helper;
}

QString WebHelperProcess::programPath() {
    const QString name = QString::fromLatin1(WebHelperProtocol::kProgramName);
    Dl_info info{};
    // dladdr() names the file this function was loaded from, so the program is looked for beside
    // the library wherever the executable lies. Without a name, data/ under the executable's
    // directory is used.
    if (dladdr(reinterpret_cast<void *>(&WebHelperProcess::programPath), &info) && info.dli_fname && *info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteDir().filePath(name);
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/") + name);
}

WebHelperProcess::WebHelperProcess(QObject *parent) : QObject(parent) {}

WebHelperProcess::~WebHelperProcess() {
    if (!_process)
        return;
    // End of input ends the helper; its own children go with it.
    _process->disconnect(this);
    _process->closeWriteChannel();
    // The waits bound the shutdown: up to a second for the helper to end by itself, and up to
    // another after the kill.
    if (!_process->waitForFinished(1000))
        _process->kill();
    _process->waitForFinished(1000);
    delete _process;
}

void WebHelperProcess::acquire() {
    ++_holders;
    ++_idleGeneration;  // a pending stop no longer applies
    // A helper that was asked to end has lost its input and cannot be taken back, so start()
    // replaces it.
    if (!isRunning() || _closing)
        start();
}

void WebHelperProcess::release() {
    if (_holders <= 0)
        return;
    if (--_holders == 0)
        stopWhenIdle();
}

void WebHelperProcess::stopWhenIdle() {
    // Each countdown remembers its generation. If a release makes it 2, an acquire soon after 3
    // and the next release 4, the first timer finds 2 against 4 and does nothing, while the second
    // finds 4 and ends the helper.
    const quint64 generation = ++_idleGeneration;
    Clock::singleShot(kIdleMs, this, [this, generation] {
        if (generation != _idleGeneration || _holders > 0 || !_process)
            return;
        qCDebug(lcCore, "web engine: helper unused, ending it");
        _closing = true;
        _process->closeWriteChannel();
        // The kill timer keeps its own pointer to this process, as _process may be a newer one by
        // the time it fires.
        QPointer<QProcess> process = _process;
        Clock::singleShot(kExitGraceMs, this, [process] {
            if (process && process->state() != QProcess::NotRunning)
                process->kill();
        });
    });
}

bool WebHelperProcess::isRunning() const { return _process && _process->state() != QProcess::NotRunning; }

qint64 WebHelperProcess::processId() const { return _process ? _process->processId() : 0; }

void WebHelperProcess::setHandler(const QString &kind, int id, Handler handler) {
    _handlers.insert(handlerKey(kind, id), std::move(handler));
}

void WebHelperProcess::removeHandler(const QString &kind, int id) { _handlers.remove(handlerKey(kind, id)); }

void WebHelperProcess::start() {
    if (_process) {
        // One that was asked to end and has not yet: it goes, a new one comes.
        _process->disconnect(this);
        _process->kill();
        _process->waitForFinished(1000);
        _process->deleteLater();
        _process = nullptr;
    }
    _closing = false;
    // Half a message from the old process must not be joined to the first bytes of the new one.
    _input.clear();
    _userAgent.clear();
    _chromiumVersion.clear();
    auto *process = new QProcess(this);
    // Error output goes to the app's own, which leaves standard output to the framed messages.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The helper draws for this app's windows: on the same platform, at the
    // same scale.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QGuiApplication::platformName());
        const qreal ratio = app->devicePixelRatio();
        if (ratio > 0 && !qFuzzyCompare(ratio, 1.0))
            environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(ratio));
    }
    process->setProcessEnvironment(environment);
    connect(process, &QProcess::readyReadStandardOutput, this, &WebHelperProcess::readOutput);
    connect(process, &QProcess::finished, this, &WebHelperProcess::onFinished);
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        // A process that fails to start does not emit finished(), so the clean-up is called from
        // here.
        if (error == QProcess::FailedToStart) {
            qCWarning(lcCore).noquote() << "web engine: cannot start" << process->program() << "-" << process->errorString();
            onFinished();
        }
    });
    // Set before start(), since a failure may be reported at once and onFinished() works on
    // _process.
    _process = process;
    process->start(programPath(), {}, QIODevice::ReadWrite);
    qCDebug(lcCore, "web engine: helper started");
    // Theme folders already in use are served by the new helper too.
    for (auto it = _roots.cbegin(); it != _roots.cend(); ++it)
        process->write(WebHelperProtocol::encode(
            QCborMap{{QStringLiteral("op"), QStringLiteral("root.add")}, {QStringLiteral("host"), it.key()},
                     {QStringLiteral("folder"), it->folder}}));
    Q_EMIT started();
}

void WebHelperProcess::send(const QCborMap &message) {
    // With no holder, a message still goes to a helper in its idle time but does not start one.
    if (_holders <= 0 && (!isRunning() || _closing))
        return;
    if (!isRunning() || _closing)
        start();
    if (_process)
        _process->write(WebHelperProtocol::encode(message));
}

QString WebHelperProcess::addThemeRoot(const QString &folder) {
    const QString host = WebHelperProtocol::themeHostFor(folder);
    if (host.isEmpty())
        return {};
    Root &root = _roots[host];
    // Only the first user registers the folder; a second gets the same host and raises the count
    // to 2. With no helper running the entry is enough, as start() sends it.
    if (root.users++ == 0) {
        root.folder = QFileInfo(folder).canonicalFilePath();
        if (isRunning() && !_closing)
            send(QCborMap{{QStringLiteral("op"), QStringLiteral("root.add")}, {QStringLiteral("host"), host},
                          {QStringLiteral("folder"), root.folder}});
    }
    return host;
}

void WebHelperProcess::removeThemeRoot(const QString &host) {
    const auto it = _roots.find(host);
    if (it == _roots.end())
        return;
    // With two users, the first removal leaves 1 and the helper goes on serving the folder.
    if (--it->users > 0)
        return;
    _roots.erase(it);
    if (isRunning() && !_closing)
        send(QCborMap{{QStringLiteral("op"), QStringLiteral("root.remove")}, {QStringLiteral("host"), host}});
}

void WebHelperProcess::readOutput() {
    QProcess *process = qobject_cast<QProcess *>(sender());
    if (!process || process != _process)
        return;
    _input += process->readAllStandardOutput();
    QList<QCborMap> messages;
    // Messages that were complete before the broken part are in the list already and are still
    // delivered below.
    if (!WebHelperProtocol::takeMessages(_input, messages)) {
        qCWarning(lcCore, "web engine: the helper's output is broken; ending it");
        _input.clear();
        process->kill();
    }
    for (const QCborMap &message : std::as_const(messages)) {
        dispatch(message);
        // A handler may have caused the helper to be replaced; the remaining messages belong to
        // the old one.
        if (process != _process)
            break;
    }
}

void WebHelperProcess::dispatch(const QCborMap &message) {
    const QString op = message.value(QStringLiteral("op")).toString();
    if (op == QLatin1String("hello")) {
        _userAgent = message.value(QStringLiteral("userAgent")).toString();
        _chromiumVersion = message.value(QStringLiteral("chromiumVersion")).toString();
        Q_EMIT greeted();
        return;
    }
    QString kind;
    if (message.contains(QStringLiteral("view")))
        kind = QStringLiteral("view");
    else if (message.contains(QStringLiteral("page")))
        kind = QStringLiteral("page");
    else
        return;
    // The key that names the kind also holds the id: a "view" of 7 goes to the handler under
    // "view:7".
    const int id = int(message.value(kind).toInteger());
    const auto it = _handlers.constFind(handlerKey(kind, id));
    if (it == _handlers.cend())
        return;
    const Handler handler = *it;  // the handler may remove itself
    handler(message);
}

void WebHelperProcess::onFinished() {
    QProcess *process = _process;
    if (!process)
        return;
    // Read before finished() is emitted, because a slot may acquire or release.
    const bool held = _holders > 0;
    if (held)
        qCWarning(lcCore).noquote() << "web engine: the helper ended while in use (exit code"
                                    << process->exitCode() << ")";
    else
        qCDebug(lcCore, "web engine: helper ended");
    // Cleared before any slot or handler runs, so that one that sends a message gets a new
    // process.
    _process = nullptr;
    process->deleteLater();
    _input.clear();
    Q_EMIT finished();
    if (!held)
        return;
    // Everyone whose page was in it hears of it (and may make it again).
    const QCborMap exited{{QStringLiteral("op"), QStringLiteral("helper.exited")}};
    // A copy of the keys, as handlers may add or remove entries; those removed on the way are
    // skipped.
    const QList<QString> keys = _handlers.keys();
    for (const QString &key : keys) {
        const auto it = _handlers.constFind(key);
        if (it == _handlers.cend())
            continue;
        const Handler handler = *it;
        handler(exited);
    }
}
