/*
 * Draws one theme page off screen, sends its pictures to the app and feeds the app's messages to
 * the page. handle() spreads those messages over the setters and event senders, while the page's
 * own news goes out through _output. A scene change arms _renderTimer, render() draws into
 * _canvas, and sendCanvas() passes the picture on in shared memory or inside a message. A shared
 * slot belongs to the app from sendShared() until release(); a picture that finds no slot waits in
 * the canvas.
 */
#include "helper_theme_view.h"

#include <QCborArray>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QFile>
#include <QFocusEvent>
#include <QJSValue>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickRenderControl>
#include <QQuickRenderTarget>
#include <QQuickWebEngineProfile>
#include <QQuickWindow>
#include <QWheelEvent>
#include <cstring>

#include "helper_output.h"
#include "page/scene/scene_render_engine/tarvo_handler_endpoint.h"
#include "theme_web_profile.h"
#include "utils/web_helper_protocol.h"
#include "web_helper.h"

namespace {

// One picture a frame at most: changes that come together are drawn once.
constexpr int kFrameIntervalMs = 16;
// Pictures are kept within the largest a message may carry (8192 device
// pixels a side).
constexpr qreal kMaxDeviceSide = 8192;

// Limits a side in device-independent pixels so that it fits once scaled: at a ratio of 2 the
// largest is 4096, so 5000 becomes 4096. Zero and negative sides become 1, and a ratio below 1
// counts as 1. The limit is applied in 64 bits, before the value is narrowed to int.
int clampSide(qint64 side, qreal devicePixelRatio) {
    const auto largest = qMax(qint64(1), qint64(kMaxDeviceSide / qMax(devicePixelRatio, qreal(1))));
    return int(qBound(qint64(1), side, largest));
}

// A coordinate missing from the message reads as 0; in the two helpers below a missing field
// likewise means no modifier and no button.
QPointF pointOf(const QCborMap &message) {
    return {message.value(QStringLiteral("x")).toDouble(), message.value(QStringLiteral("y")).toDouble()};
}

Qt::KeyboardModifiers modifiersOf(const QCborMap &message) {
    return Qt::KeyboardModifiers(int(message.value(QStringLiteral("modifiers")).toInteger()));
}

Qt::MouseButtons buttonsOf(const QCborMap &message) {
    return Qt::MouseButtons(int(message.value(QStringLiteral("buttons")).toInteger()));
}

QCborValue resultValue(const QVariant &result) {
    // The engine hands JavaScript values to QML; objects and arrays reach
    // C++ as QJSValue.
    const QVariant plain =
        result.metaType() == QMetaType::fromType<QJSValue>() ? result.value<QJSValue>().toVariant() : result;
    if (!plain.isValid())
        return QCborValue(QCborSimpleType::Undefined);
    return QCborValue::fromVariant(plain);
}

// Nothing drawn: every pixel fully transparent.
bool isBlank(const QImage &image) {
    // Stops at the first pixel that shows anything, so the whole picture is read just while it is
    // still empty. Reading rows as QRgb relies on the canvas having 32 bits a pixel.
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 0)
                return false;
    }
    return true;
}

} // namespace

// When the QML page cannot be made, _page stays null and handle() ignores whatever comes for this
// view. The view uses `output` through a plain pointer and does not delete it, so it has to
// outlive the view.
HelperThemeView::HelperThemeView(qint64 id, const QCborMap &create, QQmlEngine *engine, HelperOutput *output,
                                 QObject *parent)
    : QObject(parent), _id(id), _host(create.value(QStringLiteral("host")).toString()), _output(output),
      _control(std::make_unique<QQuickRenderControl>()), _window(std::make_unique<QQuickWindow>(_control.get())) {
    _sharedFrames = create.value(QStringLiteral("sharedFrames")).toBool();
    // The page's call goes to the app with its number; the answer comes back as "view.answer" with
    // a number of its own field, which handle() hands to the same endpoint. The endpoint is a
    // child of the view, so the captured `this` lasts as long as it does.
    _handler = new TarvoHandlerEndpoint(
        [this](int callId, const QString &args) {
            QCborMap call = message(QStringLiteral("view.call"));
            call.insert(QStringLiteral("id"), callId);
            call.insert(QStringLiteral("args"), args);
            _output->send(call);
        },
        this);

    // The render control's window is drawn by calls below, never by a render
    // loop; with the software backend it needs no graphics set-up of its own.
    _window->setColor(Qt::transparent);

    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/tarvo-web/HelperThemeView.qml")));
    QObject *object = component.createWithInitialProperties(
        {{QStringLiteral("host"), QVariant::fromValue<QObject *>(this)},
         {QStringLiteral("webProfile"), QVariant::fromValue<QObject *>(ThemeWebProfile::profile())},
         {QStringLiteral("handler"), QVariant::fromValue<QObject *>(_handler)}});
    _page = qobject_cast<QQuickItem *>(object);
    if (!_page) {
        qCWarning(lcWebHelper).noquote() << "web helper: the theme view did not load:" << component.errorString();
        delete object;
        return;
    }
    // This places the page in the scene but does not make the scene its owner, hence the explicit
    // delete in the destructor.
    _page->setParentItem(_window->contentItem());

    _renderTimer.setSingleShot(true);
    _renderTimer.setInterval(kFrameIntervalMs);
    connect(&_renderTimer, &QTimer::timeout, this, &HelperThemeView::render);
    // Both signals merely arm the timer, so however many come for one change, they lead to one
    // drawing.
    connect(_control.get(), &QQuickRenderControl::renderRequested, this, &HelperThemeView::scheduleRender);
    connect(_control.get(), &QQuickRenderControl::sceneChanged, this, &HelperThemeView::scheduleRender);

    // Size and scripts come before the load: user scripts run at document creation, so those set
    // after it would miss the first document.
    resize(create.value(QStringLiteral("width")).toInteger(), create.value(QStringLiteral("height")).toInteger());
    setScripts(create.value(QStringLiteral("scripts")));
    QMetaObject::invokeMethod(_page, "load", Q_ARG(QVariant, QUrl(create.value(QStringLiteral("url")).toString())));
}

HelperThemeView::~HelperThemeView() {
    _renderTimer.stop();
    // The page and its web view go before the scene they are drawn in, the
    // window before its render control.
    delete _page;
    _page = nullptr;
    _window.reset();
    _control.reset();
}

// The start of each message this view sends: the senders add their own fields to it.
QCborMap HelperThemeView::message(const QString &op) const {
    return QCborMap{{QStringLiteral("op"), op}, {QStringLiteral("view"), _id}};
}

void HelperThemeView::handle(const QString &op, const QCborMap &in) {
    if (!_page)
        return;
    if (op == QLatin1String("view.scripts")) {
        setScripts(in.value(QStringLiteral("scripts")));
    } else if (op == QLatin1String("view.resize")) {
        resize(in.value(QStringLiteral("width")).toInteger(), in.value(QStringLiteral("height")).toInteger());
    } else if (op == QLatin1String("view.visible")) {
        setVisible(in.value(QStringLiteral("visible")).toBool());
    } else if (op == QLatin1String("view.focus")) {
        setFocused(in.value(QStringLiteral("focused")).toBool());
    } else if (op == QLatin1String("view.js")) {
        QMetaObject::invokeMethod(_page, "runScript",
                                  Q_ARG(QVariant, int(in.value(QStringLiteral("id")).toInteger())),
                                  Q_ARG(QVariant, in.value(QStringLiteral("script")).toString()));
    } else if (op == QLatin1String("view.answer")) {
        Q_EMIT _handler->answer(int(in.value(QStringLiteral("id")).toInteger()),
                                in.value(QStringLiteral("text")).toString());
    } else if (op == QLatin1String("view.mouse")) {
        sendMouse(in);
    } else if (op == QLatin1String("view.wheel")) {
        sendWheel(in);
    } else if (op == QLatin1String("view.key")) {
        sendKey(in);
    } else if (op == QLatin1String("view.hover")) {
        sendHover(in.value(QStringLiteral("inside")).toBool());
    } else if (op == QLatin1String("view.devtools")) {
        QMetaObject::invokeMethod(_page, "openDevTools");
    } else if (op == QLatin1String("view.release")) {
        // A missing slot reads as -1, which release() refuses; the usual default of 0 would free a
        // real slot.
        release(in.value(QStringLiteral("buffer")).toInteger(), in.value(QStringLiteral("slot")).toInteger(-1));
    } else if (op == QLatin1String("view.inline")) {
        // A second request finds the switch already made and does nothing.
        if (!_sharedFrames)
            return;
        qCWarning(lcWebHelper, "web helper: the app cannot map a view's pictures; they go in the messages");
        // Slots still marked as held go too, since the app cannot map them. A late "view.release"
        // for one then finds no buffer and has no effect.
        _sharedFrames = false;
        _shared.reset();
        _retired.clear();
        _lastSlot = -1;
        // With no last picture on record, sendInline() sees the canvas as new and sends again what
        // the app could not show, without another drawing.
        _lastSent = QImage();
        if (_pageDrawn) {
            _waitingForSlot = false;
            sendInline();
        }
    }
}

bool HelperThemeView::allowNavigation(const QUrl &url, bool isMainFrame) const {
    return WebHelperProtocol::themeNavigationAllowed(url, _host, isMainFrame);
}

void HelperThemeView::loadingChanged(int status) {
    QCborMap out = message(QStringLiteral("view.loading"));
    out.insert(QStringLiteral("status"), status);
    _output->send(out);
}

void HelperThemeView::consoleMessage(const QString &text) {
    QCborMap out = message(QStringLiteral("view.console"));
    out.insert(QStringLiteral("message"), text);
    _output->send(out);
}

// The number goes back unchanged, so that the app can match the result to its "view.js".
void HelperThemeView::scriptResult(int id, const QVariant &result) {
    QCborMap out = message(QStringLiteral("view.result"));
    out.insert(QStringLiteral("id"), id);
    out.insert(QStringLiteral("value"), resultValue(result));
    _output->send(out);
}

void HelperThemeView::setScripts(const QCborValue &scripts) {
    // The engine's web channel client, for scripts that ask for it.
    static const QString webChannelClient = [] {
        QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }();
    // The list is built whole and handed over in one call. A message without a script array gives
    // an empty list, which leaves the page with no user scripts.
    QVariantList list;
    for (const QCborValue &entry : scripts.toArray()) {
        const QCborMap script = entry.toMap();
        QString source = script.value(QStringLiteral("source")).toString();
        // Just the first marker in a script is replaced. If the client could not be read, the
        // marker gives way to empty text.
        const qsizetype marker = source.indexOf(QLatin1String(WebHelperProtocol::kWebChannelMarker));
        if (marker >= 0)
            source.replace(marker, qsizetype(qstrlen(WebHelperProtocol::kWebChannelMarker)), webChannelClient);
        list.append(QVariantMap{{QStringLiteral("name"), script.value(QStringLiteral("name")).toString()},
                                {QStringLiteral("source"), source}});
    }
    QMetaObject::invokeMethod(_page, "setScripts", Q_ARG(QVariant, list));
}

// Window, content item and page get the same size in device-independent pixels. The canvas is left
// alone here: render() notices the new size and makes a new one.
void HelperThemeView::resize(qint64 width, qint64 height) {
    const qreal dpr = _window->devicePixelRatio();
    const QSize size(clampSide(width, dpr), clampSide(height, dpr));
    _window->resize(size);
    _window->contentItem()->setSize(size);
    _page->setSize(size);
    scheduleRender();
}

void HelperThemeView::setVisible(bool visible) {
    if (_visible == visible)
        return;
    _visible = visible;
    // A hidden web view tells the page it is hidden: its drawing, timers of
    // animation frames and animations stop.
    if (auto *web = qobject_cast<QQuickItem *>(_page->property("view").value<QObject *>()))
        web->setVisible(visible);
    // Changes made while hidden did not arm the timer, and release() sends no waiting picture
    // then, so showing the view draws it afresh.
    if (visible)
        scheduleRender();
    else
        _renderTimer.stop();
}

void HelperThemeView::setFocused(bool focused) {
    QFocusEvent event(focused ? QEvent::FocusIn : QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(_window.get(), &event);
    // The window passes keys to its active focus item, so the web view has to become that item;
    // the focus event to the window alone would not choose it.
    if (focused) {
        if (auto *web = qobject_cast<QQuickItem *>(_page->property("view").value<QObject *>()))
            web->forceActiveFocus(Qt::ActiveWindowFocusReason);
    }
}

// A running timer is not started again, so a steady stream of changes cannot push the picture
// back. If a change at 0 ms arms it, those at 5 and 12 ms share the drawing at 16 ms.
void HelperThemeView::scheduleRender() {
    if (_visible && !_renderTimer.isActive())
        _renderTimer.start();
}

void HelperThemeView::render() {
    if (!_visible || !_page)
        return;
    const qreal dpr = _window->devicePixelRatio();
    // The size in device pixels, rounded: 801 x 601 at a ratio of 1.25 gives 1001 x 751.
    const QSize pixels = (QSizeF(_window->size()) * dpr).toSize();
    // The picture is drawn into the same memory each time, and the last
    // one sent is kept in memory of its own, copied over in place: a fresh
    // picture of this size each second costs more in page faults than the
    // drawing itself.
    if (_canvas.size() != pixels || !qFuzzyCompare(_canvas.devicePixelRatio(), dpr)) {
        _canvas = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        _canvas.setDevicePixelRatio(dpr);
        // The target keeps a pointer to _canvas, so the image has to be a member that outlives the
        // window's use of it.
        _window->setRenderTarget(QQuickRenderTarget::fromPaintDevice(&_canvas));
    }
    if (_canvas.isNull())  // out of memory: nothing to draw into
        return;
    // The canvas is used again for each picture: where the page is transparent, pixels of the
    // previous picture would otherwise remain.
    _canvas.fill(Qt::transparent);
    // The render control needs this order: polishing settles the items' layout, sync() carries
    // their state into the scene graph, and render() draws that between the begin and end of the
    // frame.
    _control->polishItems();
    _control->beginFrame();
    _control->sync();
    _control->render();
    _control->endFrame();
    // The scene is drawn as soon as the view has its size, before the page
    // has painted anything: that empty picture is not the page's first, and
    // the app keeps showing the focus in its own view until the page's
    // first real picture arrives.
    if (!_pageDrawn) {
        if (isBlank(_canvas))
            return;
        // From now on an empty picture counts too: a page that clears itself has to replace what
        // the app shows.
        _pageDrawn = true;
    }
    sendCanvas();
}

void HelperThemeView::sendCanvas() {
    // The canvas holds the newest picture, so an earlier wait is over; sendShared() sets the flag
    // again if there is still no slot.
    _waitingForSlot = false;
    if (_sharedFrames && sendShared())
        return;
    // sendShared() fails by switching shared frames off, so the same picture goes out in a message
    // at once.
    if (!_sharedFrames)
        sendInline();
}

// Sends the canvas inside a message unless it equals the last one sent. _lastSent is updated after
// the encoding has worked, so a picture that could not be framed is not taken for one the app has.
void HelperThemeView::sendInline() {
    if (_canvas == _lastSent)
        return;
    if (!WebHelperProtocol::encodeFrame(_frameBytes, _id, _canvas))
        return;
    _output->sendFrame(_id, _frameBytes);
    // The block is copied as a whole, padding included, which needs the same size and the same row
    // length on both sides.
    if (_lastSent.size() == _canvas.size() && _lastSent.bytesPerLine() == _canvas.bytesPerLine())
        std::memcpy(_lastSent.bits(), _canvas.constBits(), size_t(_canvas.sizeInBytes()));
    else
        _lastSent = _canvas.copy();
}

// True means the picture is dealt with: sent, equal to the last one, or waiting for a slot. False
// means no memory could be made and the caller has to send it another way.
bool HelperThemeView::sendShared() {
    const qsizetype bytes = _canvas.sizeInBytes();
    if (!_shared || _shared->size != _canvas.size() || _shared->stride != _canvas.bytesPerLine()) {
        // A new size: a buffer of its own; the old one stays while the app
        // holds slots of it.
        if (_shared && _shared->heldCount > 0)
            _retired.push_back(std::move(_shared));
        _shared.reset();
        // Slot numbers belong to one buffer, so the old one must not be compared against in the
        // new buffer.
        _lastSlot = -1;
        auto buffer = std::make_unique<SharedBuffer>();
        buffer->memory = SharedFrames::Buffer::create(bytes);
        if (!buffer->memory) {
            qCWarning(lcWebHelper, "web helper: no shared memory for a view's pictures; they go in the messages");
            _sharedFrames = false;
            _retired.clear();
            return false;
        }
        // Each buffer gets a new number, so a late release for an old one cannot free a slot of
        // its successor.
        buffer->id = _nextBuffer++;
        buffer->size = _canvas.size();
        buffer->stride = _canvas.bytesPerLine();
        _shared = std::move(buffer);
    }
    SharedBuffer &buffer = *_shared;
    // The app shows the last picture sent: a picture like it is not sent.
    if (_lastSlot >= 0 && std::memcmp(buffer.memory->slot(_lastSlot), _canvas.constBits(), size_t(bytes)) == 0)
        return true;
    int slot = -1;
    // The slot sent last is passed over even after its release, because the comparison above still
    // reads it. If slot 0 went last and is back, and slot 1 is free, slot 1 is taken.
    for (int i = 0; i < SharedFrames::kSlots && slot < 0; ++i)
        if (!buffer.held[i] && i != _lastSlot)
            slot = i;
    if (slot < 0) {
        // Every slot is the app's: this picture goes when one comes back.
        _waitingForSlot = true;
        return true;
    }
    std::memcpy(buffer.memory->slot(slot), _canvas.constBits(), size_t(bytes));
    // Marked before the message goes, so that the next picture cannot overwrite what the app is
    // about to read.
    buffer.held[slot] = true;
    ++buffer.heldCount;
    _lastSlot = slot;
    QCborMap out = message(QStringLiteral("view.frame"));
    out.insert(QStringLiteral("width"), _canvas.width());
    out.insert(QStringLiteral("height"), _canvas.height());
    out.insert(QStringLiteral("stride"), qint64(_canvas.bytesPerLine()));
    out.insert(QStringLiteral("buffer"), buffer.id);
    out.insert(QStringLiteral("fd"), buffer.memory->fd());
    out.insert(QStringLiteral("inode"), qint64(buffer.memory->inode()));
    out.insert(QStringLiteral("bytes"), qint64(buffer.memory->totalBytes()));
    out.insert(QStringLiteral("slot"), slot);
    // Slots lie one after another: with slots of 8192 bytes, slot 2 starts at 16384. The product
    // is formed in 64 bits.
    out.insert(QStringLiteral("offset"), qint64(slot) * buffer.memory->slotBytes());
    // Goes through send() and not sendFrame(): a newer frame would replace this message in the
    // queue, and its slot, unknown to the app, would stay held.
    _output->send(out);
    return true;
}

// Takes back a slot the app has finished with, in the current buffer or a retired one. The slot
// comes from a message and is used as an index, so its range is checked first.
void HelperThemeView::release(qint64 id, qint64 slot) {
    if (slot < 0 || slot >= SharedFrames::kSlots)
        return;
    const auto drop = [slot](SharedBuffer &buffer) {
        // A slot released twice must not lower heldCount twice, or a retired buffer could go while
        // the app still holds another slot.
        if (!buffer.held[slot])
            return;
        buffer.held[slot] = false;
        --buffer.heldCount;
    };
    if (_shared && _shared->id == id) {
        drop(*_shared);
        // The picture waiting for a slot goes now (the canvas holds it:
        // it is not drawn again).
        if (_waitingForSlot && _visible)
            sendCanvas();
        return;
    }
    for (auto it = _retired.begin(); it != _retired.end(); ++it) {
        if ((*it)->id != id)
            continue;
        drop(**it);
        if ((*it)->heldCount == 0)
            _retired.erase(it);
        // erase() has made the iterator invalid, so the loop must not go on.
        return;
    }
}

void HelperThemeView::sendMouse(const QCborMap &in) {
    const auto type = QEvent::Type(in.value(QStringLiteral("type")).toInteger());
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove)
        return;
    const QPointF at = pointOf(in);
    // The off-screen window has no place on a screen, so the same point serves as local, scene and
    // global position.
    QMouseEvent event(type, at, at, at, Qt::MouseButton(in.value(QStringLiteral("button")).toInteger()),
                      buttonsOf(in), modifiersOf(in));
    QCoreApplication::sendEvent(_window.get(), &event);
}

void HelperThemeView::sendWheel(const QCborMap &in) {
    const QPointF at = pointOf(in);
    const QPoint pixelDelta(int(in.value(QStringLiteral("pixelX")).toInteger()),
                            int(in.value(QStringLiteral("pixelY")).toInteger()));
    const QPoint angleDelta(int(in.value(QStringLiteral("angleX")).toInteger()),
                            int(in.value(QStringLiteral("angleY")).toInteger()));
    QWheelEvent event(at, at, pixelDelta, angleDelta, buttonsOf(in), modifiersOf(in),
                      Qt::ScrollPhase(in.value(QStringLiteral("phase")).toInteger()),
                      in.value(QStringLiteral("inverted")).toBool());
    QCoreApplication::sendEvent(_window.get(), &event);
}

void HelperThemeView::sendKey(const QCborMap &in) {
    const auto type = QEvent::Type(in.value(QStringLiteral("type")).toInteger());
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return;
    // A count outside 1 to 65535 is pulled to the nearer end before the cast: 0 or a missing count
    // becomes 1, and 70000 becomes 65535 where the cast alone would give 4464.
    QKeyEvent event(type, int(in.value(QStringLiteral("key")).toInteger()), modifiersOf(in),
                    quint32(in.value(QStringLiteral("scanCode")).toInteger()),
                    quint32(in.value(QStringLiteral("virtualKey")).toInteger()),
                    quint32(in.value(QStringLiteral("nativeModifiers")).toInteger()),
                    in.value(QStringLiteral("text")).toString(), in.value(QStringLiteral("autoRepeat")).toBool(),
                    quint16(qBound(qint64(1), in.value(QStringLiteral("count")).toInteger(1), qint64(0xffff))));
    QCoreApplication::sendEvent(_window.get(), &event);
}

void HelperThemeView::sendHover(bool inside) {
    if (inside) {
        // The message carries no position, so the pointer enters at a point outside the view; the
        // next mouse move brings the real one.
        const QPointF outside(-1, -1);
        QEnterEvent event(outside, outside, outside);
        QCoreApplication::sendEvent(_window.get(), &event);
    } else {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(_window.get(), &event);
    }
}
