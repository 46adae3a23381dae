#pragma once

#include <QHash>
#include <QImage>
#include <QJSValue>
#include <QPointer>
#include <QQuickItem>
#include <QUrl>
#include <QVariantList>
#include <memory>

namespace SharedFrames {
class Mapping;
}

class WebHelperProcess;

// A theme page shown from the web engine's helper process: the helper
// loads and draws the page, this item shows its pictures and hands it the
// item's size, visibility, focus and input. Calls that the page makes to
// "tarvo_handler" come out as bridgeCall; answers go back with answer().
class RemoteThemeView : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // The page, "tarvo-theme://<host>/..."; its main frame stays under that
    // host. Set once; a later change loads the new page.
    Q_PROPERTY(QUrl url READ url WRITE setUrl NOTIFY urlChanged)
    // Scripts run at the creation of every document, in the page's main
    // world: a list of {name, source}.
    Q_PROPERTY(QVariantList userScripts READ userScripts WRITE setUserScripts NOTIFY userScriptsChanged)
    Q_PROPERTY(bool loading READ isLoading NOTIFY loadingStateChanged)
    // A picture of the page has arrived (and is shown); it stays shown until
    // the next one, also while a helper that ended makes the page again.
    Q_PROPERTY(bool hasFrame READ hasFrame NOTIFY hasFrameChanged)
public:
    enum LoadStatus { LoadStarted = 0, LoadStopped = 1, LoadSucceeded = 2, LoadFailed = 3 };
    Q_ENUM(LoadStatus)

    // How often a view whose helper ended makes its page again before it
    // gives up.
    static constexpr int kMaxRestarts = 3;

    explicit RemoteThemeView(QQuickItem *parent = nullptr);
    ~RemoteThemeView() override;

    QUrl url() const { return _url; }
    void setUrl(const QUrl &url);
    QVariantList userScripts() const { return _scripts; }
    void setUserScripts(const QVariantList &scripts);
    bool isLoading() const { return _loading; }
    bool hasFrame() const { return !_frame.isNull(); }
    // A copy of the last picture the helper drew (for tests: the picture
    // shown lies in the helper's shared memory, whose slot goes back to the
    // helper once it is no longer shown).
    QImage frame() const { return _frame.copy(); }

    // Runs `script` in the page; a callable `callback` gets its result.
    Q_INVOKABLE void runJavaScript(const QString &script, const QJSValue &callback = QJSValue());
    Q_INVOKABLE void answer(int id, const QString &text);
    Q_INVOKABLE void openDevTools();

Q_SIGNALS:
    void urlChanged();
    void userScriptsChanged();
    void loadingStateChanged();
    void loadStatusChanged(int status);
    void consoleMessage(const QString &message);
    void bridgeCall(int id, const QString &argsJson);
    void frameChanged();
    void hasFrameChanged();

protected:
    void componentComplete() override;
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void hoverEnterEvent(QHoverEvent *event) override;
    void hoverMoveEvent(QHoverEvent *event) override;
    void hoverLeaveEvent(QHoverEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void create();
    void destroyPage();
    void send(QCborMap message);
    void receive(const QCborMap &message);
    // The picture of a view.frame message (null when it is malformed or
    // cannot be mapped).
    QImage pictureOf(const QCborMap &message);
    void sendSize();
    void sendVisible();
    void sendMouse(QEvent::Type type, QMouseEvent *event);
    void sendKey(QKeyEvent *event);
    bool shown() const;
    void setLoading(bool loading);

    QPointer<WebHelperProcess> _helper;
    int _id = 0;            // 0: no page in the helper
    QUrl _url;
    QVariantList _scripts;
    bool _loading = false;
    // The picture shown: over the helper's shared memory, or over the
    // bytes of its message.
    QImage _frame;
    // The view's shared buffer, mapped (it stays while pictures over it do).
    std::shared_ptr<const SharedFrames::Mapping> _mapping;
    qint64 _mappedBuffer = 0;
    bool _frameDirty = false;
    bool _sizeQueued = false;
    QSize _sentSize;
    int _sentVisible = -1;
    int _restarts = 0;
    int _lastCall = 0;
    QHash<int, QJSValue> _callbacks;
    QMetaObject::Connection _windowVisibility;
};
