/*
 * Shows a web page that runs in a helper process as a Qt Quick item. create() takes a reference on
 * the helper, registers receive() as handler for a new id and asks for the page; destroyPage() or
 * the helper's exit undoes this. A non-zero _id marks a live page, and send() drops messages
 * without one. Pictures travel from receive() through pictureOf() into _frame, which
 * updatePaintNode() uploads as a texture on the next repaint. Input, size, visibility and focus go
 * the other way as CBOR messages.
 */
#include "remote_theme_view.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QCoreApplication>
#include <QJSEngine>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>
#include <cstring>

#include "themes_log.h"
#include "utils/clock.h"
#include "utils/shared_frames.h"
#include "utils/web_helper_process.h"

namespace {
// The largest picture accepted from the helper, per side.
constexpr int kMaxFrameSide = 16384;

// User scripts as the helper takes them: [{name, source}].
QCborArray scriptList(const QVariantList &scripts) {
    QCborArray list;
    for (const QVariant &script : scripts) {
        const QVariantMap entry = script.toMap();
        // A missing name or source is sent as an empty text.
        list.append(QCborMap{{QStringLiteral("name"), entry.value(QStringLiteral("name")).toString()},
                             {QStringLiteral("source"), entry.value(QStringLiteral("source")).toString()}});
    }
    return list;
}
} // namespace

RemoteThemeView::RemoteThemeView(QQuickItem *parent) : QQuickItem(parent) {
    // Without this flag the scene graph does not call updatePaintNode(), and without the next two
    // calls the item gets no mouse or hover events.
    setFlag(ItemHasContents);
    setAcceptedMouseButtons(Qt::AllButtons);
    setAcceptHoverEvents(true);
}

// Gives back the handler and the helper reference that create() took.
RemoteThemeView::~RemoteThemeView() { destroyPage(); }

void RemoteThemeView::setUrl(const QUrl &url) {
    if (url == _url)
        return;
    _url = url;
    Q_EMIT urlChanged();
    // A live page is not navigated but replaced, with a fresh allowance of restarts. _frame is
    // kept, so the previous picture stays up until the new page delivers one. With an empty URL,
    // create() returns early and no page follows.
    if (_id) {
        destroyPage();
        _restarts = 0;
    }
    create();
}

void RemoteThemeView::setUserScripts(const QVariantList &scripts) {
    if (scripts == _scripts)
        return;
    _scripts = scripts;
    Q_EMIT userScriptsChanged();
    // Without a page the list is only stored; create() sends it along with view.create.
    if (!_id)
        return;
    send(QCborMap{{QStringLiteral("op"), QStringLiteral("view.scripts")}, {QStringLiteral("scripts"), scriptList(_scripts)}});
}

void RemoteThemeView::componentComplete() {
    // The base call has to come first: it is what makes isComponentComplete() true, and create()
    // refuses to work before that.
    QQuickItem::componentComplete();
    create();
}

void RemoteThemeView::create() {
    // Made by QML: once its properties are all set.
    if (!isComponentComplete() || _id || _url.isEmpty())
        return;
    _helper = WebHelperProcess::instance();
    if (!_helper) {
        qCWarning(lcThemes, "theme page: no web engine helper in this process");
        return;
    }
    // Each acquire() is matched by one release(), in destroyPage() or in the helper.exited branch
    // of receive().
    _helper->acquire();
    _id = _helper->nextId();
    // A mapping belongs to one helper process. Dropping it keeps a buffer number of the new helper
    // from being mistaken for one already mapped.
    _mapping.reset();
    _mappedBuffer = 0;
    // The helper holds this handler, so it reaches the view through a guarded pointer that turns
    // null when the view is deleted.
    QPointer<RemoteThemeView> self(this);
    _helper->setHandler(QStringLiteral("view"), _id, [self](const QCborMap &message) {
        if (self)
            self->receive(message);
    });
    // Sizes are rounded and kept at 1 or more per side: 0 x 300.4 is sent as 1 x 300.
    const QSize size = QSizeF(qMax<qreal>(1, width()), qMax<qreal>(1, height())).toSize();
    _sentSize = size;
    // Matches neither 0 nor 1, so the sendVisible() below is sure to report the state to the new
    // page.
    _sentVisible = -1;
    send(QCborMap{{QStringLiteral("op"), QStringLiteral("view.create")},
                  {QStringLiteral("url"), _url.toString(QUrl::FullyEncoded)},
                  {QStringLiteral("host"), _url.host()},
                  {QStringLiteral("scripts"), scriptList(_scripts)},
                  {QStringLiteral("width"), size.width()},
                  {QStringLiteral("height"), size.height()},
                  {QStringLiteral("sharedFrames"), true}});
    sendVisible();
    // Focus gained before the page existed was dropped by send(), so it is reported now.
    if (hasActiveFocus())
        send(QCborMap{{QStringLiteral("op"), QStringLiteral("view.focus")}, {QStringLiteral("focused"), true}});
}

void RemoteThemeView::destroyPage() {
    if (!_id)
        return;
    if (_helper) {
        // Must go out while _id is still set: send() needs it, and so does removeHandler().
        send(QCborMap{{QStringLiteral("op"), QStringLiteral("view.destroy")}});
        _helper->removeHandler(QStringLiteral("view"), _id);
        _helper->release();
    }
    _id = 0;
    // Scripts still waiting for a result get none; their callbacks are dropped uncalled.
    _callbacks.clear();
    setLoading(false);
}

void RemoteThemeView::send(QCborMap message) {
    // Event handlers rely on this check and send without asking whether a page exists.
    if (!_id || !_helper)
        return;
    message.insert(QStringLiteral("view"), _id);
    _helper->send(message);
}

void RemoteThemeView::receive(const QCborMap &message) {
    const QString op = message.value(QStringLiteral("op")).toString();
    if (op == QLatin1String("view.frame")) {
        // A malformed or unreachable picture comes back null, and the previous frame then stays on
        // screen.
        const QImage image = pictureOf(message);
        if (image.isNull())
            return;
        const bool first = _frame.isNull();
        _frame = image;
        // Marks the texture as outdated, so that repaints for other reasons, such as a resize,
        // reuse the one already uploaded.
        _frameDirty = true;
        update();
        Q_EMIT frameChanged();
        if (first)
            Q_EMIT hasFrameChanged();
    } else if (op == QLatin1String("view.loading")) {
        const int status = int(message.value(QStringLiteral("status")).toInteger());
        setLoading(status == LoadStarted);
        // A successful load clears the count, so kMaxRestarts limits the helper exits in a row
        // without a load between them.
        if (status == LoadSucceeded)
            _restarts = 0;
        Q_EMIT loadStatusChanged(status);
    } else if (op == QLatin1String("view.console")) {
        Q_EMIT consoleMessage(message.value(QStringLiteral("message")).toString());
    } else if (op == QLatin1String("view.result")) {
        // take() removes the callback, so it runs at most once. An unknown id, or the 0 of a call
        // without callback, gives an undefined value that is not callable.
        const QJSValue callback = _callbacks.take(int(message.value(QStringLiteral("id")).toInteger()));
        QJSEngine *engine = qjsEngine(this);
        // qjsEngine() finds an engine only once the item has been exposed to JavaScript; the
        // engine that created the item serves otherwise.
        if (!engine)
            engine = qmlEngine(this);
        if (callback.isCallable() && engine)
            QJSValue(callback).call({engine->toScriptValue(message.value(QStringLiteral("value")).toVariant())});
    } else if (op == QLatin1String("view.call")) {
        Q_EMIT bridgeCall(int(message.value(QStringLiteral("id")).toInteger()),
                          message.value(QStringLiteral("args")).toString());
    } else if (op == QLatin1String("helper.exited")) {
        // The page went with its helper: it is made again in a new one,
        // a few times at most.
        if (_helper) {
            // The process is gone, so no view.destroy is sent, but the handler and the reference
            // still have to be given back before create() takes new ones.
            _helper->removeHandler(QStringLiteral("view"), _id);
            _helper->release();
        }
        _id = 0;
        _callbacks.clear();
        setLoading(false);
        Q_EMIT loadStatusChanged(LoadFailed);
        if (_restarts < kMaxRestarts) {
            ++_restarts;
            // If setUrl() has made a page within this second, create() sees a non-zero _id and
            // returns.
            Clock::singleShot(1000, this, [this] { create(); });
        }
    }
}

QImage RemoteThemeView::pictureOf(const QCborMap &message) {
    const qint64 width = message.value(QStringLiteral("width")).toInteger();
    const qint64 height = message.value(QStringLiteral("height")).toInteger();
    const qint64 stride = message.value(QStringLiteral("stride")).toInteger();
    // Four bytes per pixel plus at most 4096 bytes of padding: a width of 100 allows strides from
    // 400 to 4496. Missing fields read as 0 and fail. The limits also keep stride * height far
    // from overflowing 64 bits, which the size checks below rely on.
    const bool sized = width > 0 && height > 0 && width <= kMaxFrameSide && height <= kMaxFrameSide &&
                       stride >= width * 4 && stride <= width * 4 + 4096;
    if (!message.contains(QStringLiteral("buffer"))) {
        // In the message: the picture lies over its bytes.
        auto *pixels = new QByteArray(message.value(QStringLiteral("pixels")).toByteArray());
        if (!sized || pixels->size() < stride * height) {
            delete pixels;
            qCWarning(lcThemes, "theme page: a malformed picture from the web engine helper was dropped");
            return {};
        }
        // QImage does not copy the pixels. The byte array is handed over as the cleanup argument
        // and is deleted when the last image sharing the data goes.
        return QImage(reinterpret_cast<const uchar *>(pixels->constData()), int(width), int(height), stride,
                      QImage::Format_ARGB32_Premultiplied,
                      [](void *bytes) { delete static_cast<QByteArray *>(bytes); }, pixels);
    }
    // In the helper's shared buffer: the slot goes back to the helper once
    // nothing shows it (the texture made from it may go on the render
    // thread).
    const qint64 buffer = message.value(QStringLiteral("buffer")).toInteger();
    const qint64 slot = message.value(QStringLiteral("slot")).toInteger();
    const QPointer<WebHelperProcess> helper = _helper;
    const qint64 pid = helper ? helper->processId() : 0;
    const int view = _id;
    // Captures values rather than the view, as the picture may outlive it. The process id is
    // compared on release because a slot number means nothing to a helper started later.
    auto release = [helper, pid, view, buffer, slot] {
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return;
        // The last user may let go on the render thread, so the message is posted to the
        // application's thread instead of being sent from there.
        QMetaObject::invokeMethod(app, [helper, pid, view, buffer, slot] {
            if (helper && helper->processId() == pid)
                helper->send(QCborMap{{QStringLiteral("op"), QStringLiteral("view.release")}, {QStringLiteral("view"), view},
                                      {QStringLiteral("buffer"), buffer}, {QStringLiteral("slot"), slot}});
        }, Qt::QueuedConnection);
    };
    if (!sized) {
        qCWarning(lcThemes, "theme page: a malformed picture from the web engine helper was dropped");
        // The slot is returned for a rejected picture too; otherwise the helper would go on
        // counting it as in use.
        release();
        return {};
    }
    // The mapping is opened once and reused while pictures name the same buffer. A failed opening
    // leaves _mappedBuffer at 0, and a picture that still arrives in a buffer leads to another
    // try.
    if (!_mapping || _mappedBuffer != buffer) {
        QString error;
        _mapping = SharedFrames::Mapping::open(pid, int(message.value(QStringLiteral("fd")).toInteger(-1)),
                                               quint64(message.value(QStringLiteral("inode")).toInteger()),
                                               message.value(QStringLiteral("bytes")).toInteger(), &error);
        _mappedBuffer = _mapping ? buffer : 0;
        if (!_mapping) {
            // Its pictures come in the messages from now on.
            qCWarning(lcThemes).noquote() << "theme page: cannot map the web engine helper's pictures:" << error;
            release();
            send(QCborMap{{QStringLiteral("op"), QStringLiteral("view.inline")}});
            return {};
        }
    }
    // From here the release step belongs to the mapping, so it is not called on this path. A
    // missing offset reads as -1.
    const QImage image = _mapping->picture(message.value(QStringLiteral("offset")).toInteger(-1), int(width),
                                           int(height), stride, release);
    if (image.isNull())
        qCWarning(lcThemes, "theme page: a picture outside the web engine helper's buffer was dropped");
    return image;
}

void RemoteThemeView::setLoading(bool loading) {
    if (loading == _loading)
        return;
    _loading = loading;
    Q_EMIT loadingStateChanged();
}

void RemoteThemeView::runJavaScript(const QString &script, const QJSValue &callback) {
    // Without a page the script is not kept for later, and its callback is not called.
    if (!_id)
        return;
    int id = 0;
    if (callback.isCallable()) {
        // Ids are counted on across pages, so a result can't be matched to a callback of another
        // call. Calls without a callback send 0 and store nothing.
        id = ++_lastCall;
        _callbacks.insert(id, callback);
    }
    send(QCborMap{{QStringLiteral("op"), QStringLiteral("view.js")}, {QStringLiteral("id"), id},
                  {QStringLiteral("script"), script}});
}

void RemoteThemeView::answer(int id, const QString &text) {
    send(QCborMap{{QStringLiteral("op"), QStringLiteral("view.answer")}, {QStringLiteral("id"), id},
                  {QStringLiteral("text"), text}});
}

void RemoteThemeView::openDevTools() { send(QCborMap{{QStringLiteral("op"), QStringLiteral("view.devtools")}}); }

// With the threaded render loop this runs on the render thread while the GUI thread is blocked,
// which is why _frame and _frameDirty may be used here without a lock.
QSGNode *RemoteThemeView::updatePaintNode(QSGNode *old, UpdatePaintNodeData *) {
    auto *node = static_cast<QSGImageNode *>(old);
    QQuickWindow *window = this->window();
    if (_frame.isNull() || !window || width() <= 0 || height() <= 0) {
        // The item owns the old node at this point, so returning null without deleting it would
        // leak it.
        delete node;
        return nullptr;
    }
    if (!node) {
        node = window->createImageNode();
        // The node then frees the previous texture when a new one is set, and the last one when it
        // is deleted itself.
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
        // A new node has no texture yet, so the current frame is uploaded even if an earlier node
        // has already shown it.
        _frameDirty = true;
    }
    if (_frameDirty) {
        node->setTexture(window->createTextureFromImage(_frame, QQuickWindow::TextureHasAlphaChannel));
        _frameDirty = false;
    }
    // The picture is stretched to the item, so after a resize the old frame fills the new area
    // until the helper sends one of the right size.
    node->setRect(boundingRect());
    return node;
}

void RemoteThemeView::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() == oldGeometry.size() || _sizeQueued)
        return;
    // Sizes set one after the other in one pass (width, then height) go
    // out once.
    _sizeQueued = true;
    // Changing the width from 300 to 400 and then the height from 200 to 250 queues one call,
    // which sends 400 x 250. The flag is cleared first, so a later change can queue again.
    QMetaObject::invokeMethod(this, [this] {
        _sizeQueued = false;
        sendSize();
    }, Qt::QueuedConnection);
}

void RemoteThemeView::sendSize() {
    const QSize size = QSizeF(qMax<qreal>(1, width()), qMax<qreal>(1, height())).toSize();
    // Compares rounded sizes, so going from 400.2 to 400.4 sends nothing. Without a page nothing
    // is lost, as create() reads the current size itself.
    if (!_id || size == _sentSize)
        return;
    _sentSize = size;
    send(QCborMap{{QStringLiteral("op"), QStringLiteral("view.resize")}, {QStringLiteral("width"), size.width()},
                  {QStringLiteral("height"), size.height()}});
}

bool RemoteThemeView::shown() const {
    const QQuickWindow *window = this->window();
    // The item's own visibility is not enough: a page in a hidden or minimized window counts as
    // not shown.
    return isVisible() && window && window->isVisible() && window->visibility() != QWindow::Minimized;
}

void RemoteThemeView::sendVisible() {
    const int visible = shown() ? 1 : 0;
    // Several signals can report the same state, so only a change against the last value sent goes
    // out.
    if (!_id || visible == _sentVisible)
        return;
    _sentVisible = visible;
    send(QCborMap{{QStringLiteral("op"), QStringLiteral("view.visible")}, {QStringLiteral("visible"), visible == 1}});
}

void RemoteThemeView::itemChange(ItemChange change, const ItemChangeData &data) {
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange) {
        // The item may move between windows; without this the old window would go on triggering
        // sendVisible(). When the item leaves its window, shown() turns false and the page is told
        // so.
        disconnect(_windowVisibility);
        if (data.window)
            _windowVisibility = connect(data.window, &QWindow::visibilityChanged, this, [this] { sendVisible(); });
        sendVisible();
    } else if (change == ItemVisibleHasChanged) {
        sendVisible();
    }
}

void RemoteThemeView::sendMouse(QEvent::Type type, QMouseEvent *event) {
    const QPointF position = event->position();
    // Positions are in the item's coordinates, and the Qt enums travel as plain integers.
    send(QCborMap{{QStringLiteral("op"), QStringLiteral("view.mouse")},
                  {QStringLiteral("type"), int(type)},
                  {QStringLiteral("x"), position.x()},
                  {QStringLiteral("y"), position.y()},
                  {QStringLiteral("button"), int(event->button())},
                  {QStringLiteral("buttons"), int(event->buttons())},
                  {QStringLiteral("modifiers"), int(event->modifiers())}});
    event->accept();
}

void RemoteThemeView::mousePressEvent(QMouseEvent *event) {
    // A click does not give a Quick item focus by itself, and key events reach only the item that
    // has it.
    forceActiveFocus(Qt::MouseFocusReason);
    sendMouse(QEvent::MouseButtonPress, event);
}

void RemoteThemeView::mouseReleaseEvent(QMouseEvent *event) { sendMouse(QEvent::MouseButtonRelease, event); }

void RemoteThemeView::mouseMoveEvent(QMouseEvent *event) { sendMouse(QEvent::MouseMove, event); }

void RemoteThemeView::mouseDoubleClickEvent(QMouseEvent *event) { sendMouse(QEvent::MouseButtonDblClick, event); }

void RemoteThemeView::hoverEnterEvent(QHoverEvent *event) {
    send(QCborMap{{QStringLiteral("op"), QStringLiteral("view.hover")}, {QStringLiteral("inside"), true}});
    // The enter event carries a position of its own, which is passed on as a first move.
    hoverMoveEvent(event);
}

void RemoteThemeView::hoverMoveEvent(QHoverEvent *event) {
    const QPointF position = event->position();
    // Moves with no button held arrive as hover events, so they are sent as mouse moves with an
    // empty button state; mouseMoveEvent() covers the moves during a press.
    send(QCborMap{{QStringLiteral("op"), QStringLiteral("view.mouse")},
                  {QStringLiteral("type"), int(QEvent::MouseMove)},
                  {QStringLiteral("x"), position.x()},
                  {QStringLiteral("y"), position.y()},
                  {QStringLiteral("button"), int(Qt::NoButton)},
                  {QStringLiteral("buttons"), int(Qt::NoButton)},
                  {QStringLiteral("modifiers"), int(event->modifiers())}});
}

void RemoteThemeView::hoverLeaveEvent(QHoverEvent *) {
    send(QCborMap{{QStringLiteral("op"), QStringLiteral("view.hover")}, {QStringLiteral("inside"), false}});
}

void RemoteThemeView::wheelEvent(QWheelEvent *event) {
    const QPointF position = event->position();
    // Both deltas are sent because a plain wheel may report only angles (120 per usual notch),
    // while touchpads can report pixels as well.
    send(QCborMap{{QStringLiteral("op"), QStringLiteral("view.wheel")},
                  {QStringLiteral("x"), position.x()},
                  {QStringLiteral("y"), position.y()},
                  {QStringLiteral("pixelX"), event->pixelDelta().x()},
                  {QStringLiteral("pixelY"), event->pixelDelta().y()},
                  {QStringLiteral("angleX"), event->angleDelta().x()},
                  {QStringLiteral("angleY"), event->angleDelta().y()},
                  {QStringLiteral("buttons"), int(event->buttons())},
                  {QStringLiteral("modifiers"), int(event->modifiers())},
                  {QStringLiteral("phase"), int(event->phase())},
                  {QStringLiteral("inverted"), event->inverted()}});
    // Keeps the event from also scrolling an item underneath.
    event->accept();
}

void RemoteThemeView::sendKey(QKeyEvent *event) {
    // The event's own type tells a press from a release, so both key handlers share this method.
    send(QCborMap{{QStringLiteral("op"), QStringLiteral("view.key")},
                  {QStringLiteral("type"), int(event->type())},
                  {QStringLiteral("key"), event->key()},
                  {QStringLiteral("modifiers"), int(event->modifiers())},
                  {QStringLiteral("text"), event->text()},
                  {QStringLiteral("autoRepeat"), event->isAutoRepeat()},
                  {QStringLiteral("count"), event->count()},
                  {QStringLiteral("scanCode"), qint64(event->nativeScanCode())},
                  {QStringLiteral("virtualKey"), qint64(event->nativeVirtualKey())},
                  {QStringLiteral("nativeModifiers"), qint64(event->nativeModifiers())}});
    // An accepted key is not passed on to parent items.
    event->accept();
}

void RemoteThemeView::keyPressEvent(QKeyEvent *event) { sendKey(event); }

void RemoteThemeView::keyReleaseEvent(QKeyEvent *event) { sendKey(event); }

void RemoteThemeView::focusInEvent(QFocusEvent *event) {
    QQuickItem::focusInEvent(event);
    // While no page exists this is dropped, and create() makes up for it.
    send(QCborMap{{QStringLiteral("op"), QStringLiteral("view.focus")}, {QStringLiteral("focused"), true}});
}

void RemoteThemeView::focusOutEvent(QFocusEvent *event) {
    QQuickItem::focusOutEvent(event);
    send(QCborMap{{QStringLiteral("op"), QStringLiteral("view.focus")}, {QStringLiteral("focused"), false}});
}
