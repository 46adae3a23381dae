#pragma once

#include <QCborMap>
#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <memory>

class HelperOutput;
class QQmlEngine;
class QQuickItem;
class QQuickRenderControl;
class QQuickWindow;
class TarvoHandlerEndpoint;

// One theme page of the web helper. Its web view (HelperThemeView.qml) sits
// in a window that is never shown: a render control draws it with the
// software backend into an image whenever the scene changes (at most once a
// frame), and a picture that differs from the last one is sent as
// view.frame (pictures in which the page has not yet drawn anything, all
// transparent, are not sent). The app's input messages become Qt events sent to that
// window; the page's loading, console, results and tarvo_handler calls go
// back as messages.
class HelperThemeView : public QObject {
    Q_OBJECT
public:
    HelperThemeView(qint64 id, const QCborMap &create, QQmlEngine *engine, HelperOutput *output,
                    QObject *parent = nullptr);
    ~HelperThemeView() override;

    bool isValid() const { return _page != nullptr; }

    // One app message for this view (view.* other than create and destroy).
    void handle(const QString &op, const QCborMap &message);

    // Called by the page's QML.
    Q_INVOKABLE bool allowNavigation(const QUrl &url, bool isMainFrame) const;
    Q_INVOKABLE void loadingChanged(int status);
    Q_INVOKABLE void consoleMessage(const QString &message);
    Q_INVOKABLE void scriptResult(int id, const QVariant &result);

private:
    QCborMap message(const QString &op) const;
    void setScripts(const QCborValue &scripts);
    void resize(qint64 width, qint64 height);
    void setVisible(bool visible);
    void setFocused(bool focused);
    void scheduleRender();
    void render();
    void sendMouse(const QCborMap &message);
    void sendWheel(const QCborMap &message);
    void sendKey(const QCborMap &message);
    void sendHover(bool inside);

    qint64 _id;
    QString _host;
    HelperOutput *_output;
    std::unique_ptr<QQuickRenderControl> _control;
    std::unique_ptr<QQuickWindow> _window;
    TarvoHandlerEndpoint *_handler = nullptr;
    QQuickItem *_page = nullptr;  // HelperThemeView.qml
    QImage _canvas;
    QImage _lastSent;
    // The framed message of the last picture sent (its buffer is reused).
    QByteArray _frameBytes;
    QTimer _renderTimer;
    bool _visible = true;
    // The page has drawn something (pictures are sent from then on).
    bool _pageDrawn = false;
};
