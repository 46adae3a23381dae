#pragma once

#include <QCborMap>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <functional>

#include "app_export.h"

// The web engine's helper process (see web_helper_protocol.h), one for the
// app. Whoever shows a page holds it (acquire/release): the first holder
// starts it, and it is ended kIdleMs after the last one let go, taking the
// engine's memory and its own child processes with it. A helper that ends
// while it is held is started again by the next message sent to it; the
// views and pages whose helper ended are told so ("helper.exited") and make
// themselves again.
class TARVO_APP_EXPORT WebHelperProcess : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QCborMap &message)>;

    // How long an unused helper is kept before it is ended: leaving a theme
    // and opening another one soon after does not start the engine twice.
    static constexpr int kIdleMs = 3000;
    // How long a helper asked to end may take before it is killed.
    static constexpr int kExitGraceMs = 5000;

    // The app's helper (UI thread; nullptr without a GUI application).
    static WebHelperProcess *instance();
    // The helper program: "tarvo-web" beside the app library.
    static QString programPath();

    void acquire();
    void release();
    int holders() const { return _holders; }

    // A number for a new view or page, unique for the app's lifetime.
    int nextId() { return ++_lastId; }
    // Receives the messages of view (kind "view") or page (kind "page") `id`.
    void setHandler(const QString &kind, int id, Handler handler);
    void removeHandler(const QString &kind, int id);

    // Sends a message, starting the helper when it is held and not running.
    // Dropped when nobody holds it.
    void send(const QCborMap &message);

    // Theme folders served under "tarvo-theme://<host>/", counted; kept
    // across restarts of the helper.
    QString addThemeRoot(const QString &folder);
    void removeThemeRoot(const QString &host);

    bool isRunning() const;
    qint64 processId() const;
    // From the running helper's greeting; empty before it.
    QString userAgent() const { return _userAgent; }
    QString chromiumVersion() const { return _chromiumVersion; }

Q_SIGNALS:
    void started();
    void greeted();
    void finished();

private:
    explicit WebHelperProcess(QObject *parent);
    ~WebHelperProcess() override;

    void start();
    void stopWhenIdle();
    void readOutput();
    void dispatch(const QCborMap &message);
    void onFinished();

    QPointer<QProcess> _process;
    QByteArray _input;
    int _holders = 0;
    bool _closing = false;  // asked to end, not yet gone
    int _lastId = 0;
    quint64 _idleGeneration = 0;
    QString _userAgent;
    QString _chromiumVersion;
    QHash<QString, Handler> _handlers;  // "<kind>:<id>"
    struct Root {
        QString folder;
        int users = 0;
    };
    QHash<QString, Root> _roots;  // host -> folder
};
