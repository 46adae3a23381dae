/*
 * Stands in the app for the web engine by turning calls into messages for the helper process and
 * its messages back into signals and callbacks. The runtime object keeps no state of its own:
 * theme roots and version texts come straight from WebHelperProcess. A sync page holds its claim
 * on the helper from constructor to destructor and is known there by a number, which its public
 * calls check before they send.
 */
#include "web_runtime.h"

#include <QCborMap>
#include <QCborValue>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QThread>

#include "core_log.h"
#include "web_helper_process.h"
#include "web_helper_protocol.h"

namespace {

// The sync page in the helper process. It is made there again, in a new
// helper, by the next load after its helper ended.
class RemoteSyncPage final : public WebSyncPage {
public:
    // The order matters: the handler needs the number, and it is in place before create() sends
    // the first message, so no answer can come too early. Without a helper the number stays 0,
    // which the other methods take as "no page".
    RemoteSyncPage(const QUrl &pageUrl, QObject *parent) : WebSyncPage(parent), _pageUrl(pageUrl) {
        _helper = WebHelperProcess::instance();
        if (!_helper)
            return;
        _helper->acquire();
        _id = _helper->nextId();
        QPointer<RemoteSyncPage> self(this);
        _helper->setHandler(QStringLiteral("page"), _id, [self](const QCborMap &message) {
            if (self)
                self->receive(message);
        });
        create();
    }

    ~RemoteSyncPage() override {
        if (!_helper || !_id)
            return;
        // After "helper.exited" nothing is left to destroy over there, so no message goes.
        // Callbacks still waiting are dropped uncalled.
        if (_created)
            send(QCborMap{{QStringLiteral("op"), QStringLiteral("sync.destroy")}});
        _helper->removeHandler(QStringLiteral("page"), _id);
        _helper->release();
    }

    void load() override {
        if (!_helper || !_id) {
            // No helper: report a failed load, as a page that cannot load.
            QMetaObject::invokeMethod(this, [this] { Q_EMIT loadFinished(false); }, Qt::QueuedConnection);
            return;
        }
        // The helper drops messages for a number it does not know, so a page lost with its helper
        // is made again before it is told to load.
        if (!_created)
            create();
        send(QCborMap{{QStringLiteral("op"), QStringLiteral("sync.load")}});
    }

    void runJavaScript(const QString &script, std::function<void(const QVariant &)> done) override {
        // The empty result is queued, so `done` does not run before this call has returned, just
        // as with a real answer.
        if (!_helper || !_id || !_created) {
            if (done)
                QMetaObject::invokeMethod(this, [done] { done(QVariant()); }, Qt::QueuedConnection);
            return;
        }
        // Numbers start at 1. A script without `done` gets one too; its answer finds no callback
        // in receive() and is ignored.
        const int id = ++_lastCall;
        if (done)
            _callbacks.insert(id, std::move(done));
        send(QCborMap{{QStringLiteral("op"), QStringLiteral("sync.js")}, {QStringLiteral("id"), id},
                      {QStringLiteral("script"), script}});
    }

private:
    void create() {
        _created = true;
        send(QCborMap{{QStringLiteral("op"), QStringLiteral("sync.create")},
                      {QStringLiteral("url"), _pageUrl.toString(QUrl::FullyEncoded)}});
    }

    // Takes the map by value because it adds the page number. Callers have checked _helper before.
    void send(QCborMap message) {
        message.insert(QStringLiteral("page"), _id);
        _helper->send(message);
    }

    void receive(const QCborMap &message) {
        const QString op = message.value(QStringLiteral("op")).toString();
        if (op == QLatin1String("sync.loaded")) {
            Q_EMIT loadFinished(message.value(QStringLiteral("ok")).toBool());
        } else if (op == QLatin1String("sync.message")) {
            Q_EMIT messageReceived(message.value(QStringLiteral("text")).toString());
        } else if (op == QLatin1String("sync.result")) {
            // take() removes the callback before it runs, so it runs once at most and may itself
            // start another script.
            const auto done = _callbacks.take(int(message.value(QStringLiteral("id")).toInteger()));
            if (done)
                done(message.value(QStringLiteral("value")).toVariant());
        } else if (op == QLatin1String("helper.exited")) {
            // The page went with its helper: calls under way get no result,
            // and the page is gone until it is loaded again.
            _created = false;
            // The member is emptied first: a callback may call runJavaScript(), which must not
            // change the hash being walked.
            const auto callbacks = std::exchange(_callbacks, {});
            for (const auto &done : callbacks)
                done(QVariant());
            Q_EMIT loadFinished(false);
        }
    }

    // Becomes null by itself when the helper object goes before the page.
    QPointer<WebHelperProcess> _helper;
    QUrl _pageUrl;
    int _id = 0;
    bool _created = false;
    int _lastCall = 0;
    QHash<int, std::function<void(const QVariant &)>> _callbacks;
};

// Stands in the app for an off-the-record profile of the helper's.
class SyncProfileToken final : public QObject {
public:
    using QObject::QObject;
};

class RemoteWebRuntime final : public WebRuntime {
public:
    QUrl addThemeRoot(const QString &folder) override {
        WebHelperProcess *helper = WebHelperProcess::instance();
        const QString host = helper ? helper->addThemeRoot(folder) : QString();
        if (host.isEmpty())
            return {};
        return QUrl(QStringLiteral("%1://%2/").arg(QString::fromLatin1(kThemeScheme), host));
    }

    void removeThemeRoot(const QUrl &base) override {
        if (WebHelperProcess *helper = WebHelperProcess::instance())
            helper->removeThemeRoot(base.host());
    }

    QString themeUserAgent() override {
        WebHelperProcess *helper = WebHelperProcess::instance();
        return helper ? helper->userAgent() : QString();
    }

    QString chromiumVersion() const override {
        WebHelperProcess *helper = WebHelperProcess::instance();
        return helper ? helper->chromiumVersion() : QString();
    }

    QObject *createSyncProfile(QObject *parent) override {
        // Each sync page gets an off-the-record profile of its own in the
        // helper; this object only stands for it here.
        return new SyncProfileToken(parent);
    }

    WebSyncPage *createSyncPage(QObject *profile, const QUrl &pageUrl, QObject *parent) override {
        // The cast also fails for a null profile, so that is refused like a foreign one.
        if (!dynamic_cast<SyncProfileToken *>(profile) || !WebHelperProcess::instance())
            return nullptr;
        return new RemoteSyncPage(pageUrl, parent);
    }
};

} // namespace

WebRuntime *WebRuntime::instance() {
    if (!WebHelperProcess::instance()) {
        qCWarning(lcCore, "web engine: needs a GUI application and its thread");
        return nullptr;
    }
    static RemoteWebRuntime runtime;
    return &runtime;
}

bool WebRuntime::isLoaded() {
    WebHelperProcess *helper = WebHelperProcess::instance();
    return helper && helper->isRunning();
}
