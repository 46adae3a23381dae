#pragma once

#include <QCborMap>
#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <array>
#include <memory>
#include <vector>

#include "utils/shared_frames.h"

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
// transparent, are not sent), through a shared buffer when the app asked
// for that (SharedFrames) and in the message otherwise. The app's input
// messages become Qt events sent to that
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
    // Sends the picture on the canvas: in a free slot of the shared
    // buffer (or waits for one), or in the message.
    void sendCanvas();
    bool sendShared();
    void sendInline();
    void release(qint64 buffer, qint64 slot);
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
    // Pictures in the messages: the last one sent, and the framed message
    // (its buffer is reused).
    QImage _lastSent;
    QByteArray _frameBytes;
    // Pictures in shared memory: the buffer for the present size, and
    // earlier ones while the app still holds slots of them.
    struct SharedBuffer {
        std::unique_ptr<SharedFrames::Buffer> memory;
        qint64 id = 0;
        QSize size;
        qsizetype stride = 0;
        std::array<bool, SharedFrames::kSlots> held{};
        int heldCount = 0;
    };
    bool _sharedFrames = false;
    std::unique_ptr<SharedBuffer> _shared;
    std::vector<std::unique_ptr<SharedBuffer>> _retired;
    qint64 _nextBuffer = 1;
    // The slot of the current buffer with the last picture sent (-1: none).
    int _lastSlot = -1;
    // A picture is on the canvas that waits for a free slot.
    bool _waitingForSlot = false;
    QTimer _renderTimer;
    bool _visible = true;
    // The page has drawn something (pictures are sent from then on).
    bool _pageDrawn = false;
};
