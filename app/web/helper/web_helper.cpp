/*
 * Turns the CBOR messages read from one descriptor into calls on theme views, sync pages and the
 * theme scheme handler, and sends the answers through one shared output. start() greets the app,
 * then readInput() drains the descriptor into a buffer, cuts messages out of it and dispatches
 * them in order. Views and sync pages sit in two hashes keyed by numbers from the messages, so a
 * create has to precede anything else for its number. Once _finished is set, nothing more is read
 * or dispatched.
 */
#include "web_helper.h"

#include <QCborValue>
#include <QCoreApplication>
#include <QQmlEngine>
#include <QQuickWebEngineProfile>
#include <QPointer>
#include <QSocketNotifier>
#include <QWebEngineProfile>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "helper_theme_view.h"
#include "sync_web_page.h"
#include "theme_url_scheme_handler.h"
#include "theme_web_profile.h"
#include "utils/web_helper_protocol.h"
#include "utils/web_runtime.h"

Q_LOGGING_CATEGORY(lcWebHelper, "tarvo.web.helper")

namespace {
constexpr qsizetype kReadChunk = 64 * 1024;
} // namespace

WebHelper::WebHelper(int inputFd, int outputFd, QObject *parent)
    : QObject(parent), _inputFd(inputFd), _output(outputFd), _qml(std::make_unique<QQmlEngine>()) {}

// keys() returns a copy, so destroySyncPage() may take entries out of the hash while the loop
// runs.
WebHelper::~WebHelper() {
    // Pages before their profiles, views before the themes' profile.
    for (const qint64 id : _syncPages.keys())
        destroySyncPage(id);
    // The views keep a pointer to _output and were built with the QML engine, so they are deleted
    // while both exist; the QObject base would delete children only after the members are gone.
    qDeleteAll(_views);
    _views.clear();
    _qml.reset();
}

void WebHelper::start() {
    QQuickWebEngineProfile *themes = ThemeWebProfile::profile();
    _output.send(QCborMap{{QStringLiteral("op"), QStringLiteral("hello")},
                          {QStringLiteral("userAgent"), themes->httpUserAgent()},
                          {QStringLiteral("chromiumVersion"), QString::fromLatin1(qWebEngineChromiumVersion())}});

    // readInput() reads until nothing is left, so the descriptor must not block: a blocking read
    // would halt the event loop and every view and page with it.
    const int flags = ::fcntl(_inputFd, F_GETFL);
    if (flags >= 0)
        ::fcntl(_inputFd, F_SETFL, flags | O_NONBLOCK);
    _notifier = new QSocketNotifier(_inputFd, QSocketNotifier::Read, this);
    connect(_notifier, &QSocketNotifier::activated, this, &WebHelper::readInput);
    // Bytes the app wrote before the notifier existed.
    QMetaObject::invokeMethod(this, &WebHelper::readInput, Qt::QueuedConnection);
}

void WebHelper::readInput() {
    if (_finished)
        return;
    bool ended = false;
    for (;;) {
        // Grows by a whole chunk, then shrinks to what arrived. With 100 bytes held and 20 read,
        // the size goes to 65636 and back to 120; a failed read returns -1, which counts as 0 and
        // keeps the 100.
        const qsizetype before = _buffer.size();
        _buffer.resize(before + kReadChunk);
        const ssize_t got = ::read(_inputFd, _buffer.data() + before, size_t(kReadChunk));
        _buffer.resize(before + qMax<ssize_t>(got, 0));
        if (got > 0)
            continue;
        if (got == 0) {
            // Only noted here, so that messages already in the buffer are dispatched before the
            // helper quits.
            ended = true;
            break;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            break;
        qCWarning(lcWebHelper, "web helper: reading the app's messages failed (%s)", strerror(errno));
        finish(1);
        return;
    }
    QList<QCborMap> messages;
    const bool ok = WebHelperProtocol::takeMessages(_buffer, messages);
    for (const QCborMap &message : std::as_const(messages)) {
        if (_finished)
            return;
        dispatch(message);
    }
    // Messages taken before the break have been dispatched by now. A broken stream outranks end of
    // input: with both, the exit code is 1.
    if (!ok) {
        qCWarning(lcWebHelper, "web helper: the app's message stream is broken");
        finish(1);
    } else if (ended) {
        finish(0);
    }
}

// The first exit code wins. The notifier is switched off because a descriptor at end of input
// stays readable and would keep firing.
void WebHelper::finish(int exitCode) {
    if (_finished)
        return;
    _finished = true;
    if (_notifier)
        _notifier->setEnabled(false);
    QCoreApplication::exit(exitCode);
}

void WebHelper::dispatch(const QCborMap &message) {
    const QString op = message.value(QStringLiteral("op")).toString();
    if (op == QLatin1String("root.add")) {
        const QString host = message.value(QStringLiteral("host")).toString();
        const QUrl base = ThemeWebProfile::schemeHandler()->addRoot(message.value(QStringLiteral("folder")).toString());
        // The app names the folder's host the same way; a host that does not
        // belong to the folder serves nothing.
        if (!base.isEmpty() && base.host() != host) {
            ThemeWebProfile::schemeHandler()->removeRoot(base);
            qCWarning(lcWebHelper, "web helper: root.add with a host that is not the folder's; ignored");
        }
        return;
    }
    if (op == QLatin1String("root.remove")) {
        const QString host = message.value(QStringLiteral("host")).toString();
        if (!host.isEmpty())
            ThemeWebProfile::schemeHandler()->removeRoot(
                QUrl(QStringLiteral("%1://%2/").arg(QLatin1String(WebRuntime::kThemeScheme), host)));
        return;
    }
    if (op.startsWith(QLatin1String("view."))) {
        const QCborValue idValue = message.value(QStringLiteral("view"));
        // toInteger() gives 0 for a value of another type, which would address view 0; hence the
        // type check first.
        if (!idValue.isInteger())
            return;
        const qint64 id = idValue.toInteger();
        if (op == QLatin1String("view.create")) {
            if (_views.contains(id))
                return;
            auto *view = new HelperThemeView(id, message, _qml.get(), &_output, this);
            // A view without a page never enters the hash, so its number stays free for another
            // create.
            if (!view->isValid()) {
                delete view;
                return;
            }
            _views.insert(id, view);
        } else if (op == QLatin1String("view.destroy")) {
            delete _views.take(id);
        } else if (HelperThemeView *view = _views.value(id)) {
            view->handle(op, message);
        }
        return;
    }
    if (op.startsWith(QLatin1String("sync."))) {
        const QCborValue idValue = message.value(QStringLiteral("page"));
        if (idValue.isInteger())
            handleSync(op, idValue.toInteger(), message);
    }
}

void WebHelper::handleSync(const QString &op, qint64 id, const QCborMap &message) {
    if (op == QLatin1String("sync.create")) {
        if (!_syncPages.contains(id))
            createSyncPage(id, message);
        return;
    }
    if (op == QLatin1String("sync.destroy")) {
        destroySyncPage(id);
        return;
    }
    // An unknown number yields an entry with null pointers, so load and js for it are dropped.
    const SyncPage entry = _syncPages.value(id);
    if (!entry.page)
        return;
    if (op == QLatin1String("sync.load")) {
        entry.page->load();
    } else if (op == QLatin1String("sync.js")) {
        const qint64 callId = message.value(QStringLiteral("id")).toInteger();
        // The result comes later, when the page may be gone. The pointer is then null and the
        // result is dropped, even if the number now belongs to a new page.
        QPointer<WebSyncPage> page = entry.page;
        entry.page->runJavaScript(message.value(QStringLiteral("script")).toString(),
                                  [this, page, id, callId](const QVariant &result) {
                                      if (!page)
                                          return;
                                      _output.send(QCborMap{
                                          {QStringLiteral("op"), QStringLiteral("sync.result")},
                                          {QStringLiteral("page"), id},
                                          {QStringLiteral("id"), callId},
                                          {QStringLiteral("value"), result.isValid()
                                                                        ? QCborValue::fromVariant(result)
                                                                        : QCborValue(QCborSimpleType::Undefined)}});
                                  });
    }
}

// Nothing loads until sync.load, so both connections are in place before the first signal. The
// page gets no parent: destroySyncPage() is what deletes it.
void WebHelper::createSyncPage(qint64 id, const QCborMap &message) {
    QWebEngineProfile *profile = EngineSyncPage::createProfile(this);
    const QUrl url(message.value(QStringLiteral("url")).toString());
    WebSyncPage *page = new EngineSyncPage(profile, url, nullptr);
    connect(page, &WebSyncPage::loadFinished, this, [this, id](bool ok) {
        _output.send(QCborMap{{QStringLiteral("op"), QStringLiteral("sync.loaded")},
                              {QStringLiteral("page"), id},
                              {QStringLiteral("ok"), ok}});
    });
    connect(page, &WebSyncPage::messageReceived, this, [this, id](const QString &text) {
        _output.send(QCborMap{{QStringLiteral("op"), QStringLiteral("sync.message")},
                              {QStringLiteral("page"), id},
                              {QStringLiteral("text"), text}});
    });
    _syncPages.insert(id, {profile, page});
}

void WebHelper::destroySyncPage(qint64 id) {
    // Taking the entry out first means a second destroy finds null pointers and deletes nothing.
    const SyncPage entry = _syncPages.take(id);
    // The page goes before its profile, as the engine requires.
    delete entry.page;
    delete entry.profile;
}
