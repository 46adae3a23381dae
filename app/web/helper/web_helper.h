#pragma once

#include <QByteArray>
#include <QCborMap>
#include <QHash>
#include <QLoggingCategory>
#include <QObject>
#include <memory>

#include "helper_output.h"

class HelperThemeView;
class QQmlEngine;
class QSocketNotifier;
class QWebEngineProfile;
class WebSyncPage;

Q_DECLARE_LOGGING_CATEGORY(lcWebHelper)

// The web helper program: reads the app's messages from standard input,
// keeps the theme views and sync pages they ask for, and answers on the
// protocol output (see utils/web_helper_protocol.h). End of input quits the
// application with 0, a broken stream with 1.
class WebHelper : public QObject {
    Q_OBJECT
public:
    // `outputFd` is the protocol's output (the helper's original standard
    // output); `inputFd` its input.
    WebHelper(int inputFd, int outputFd, QObject *parent = nullptr);
    ~WebHelper() override;

    // Sends hello and starts reading.
    void start();

private:
    struct SyncPage {
        QWebEngineProfile *profile = nullptr;
        WebSyncPage *page = nullptr;
    };

    void readInput();
    void finish(int exitCode);
    void dispatch(const QCborMap &message);
    void handleSync(const QString &op, qint64 id, const QCborMap &message);
    void createSyncPage(qint64 id, const QCborMap &message);
    void destroySyncPage(qint64 id);

    int _inputFd;
    HelperOutput _output;
    QSocketNotifier *_notifier = nullptr;
    QByteArray _buffer;
    bool _finished = false;
    std::unique_ptr<QQmlEngine> _qml;
    QHash<qint64, HelperThemeView *> _views;
    QHash<qint64, SyncPage> _syncPages;
};
