/*
 * Passes requests for dialogs, menus, toasts and navigation from C++ to the presenter through
 * signals, and brings the answers back. A request is entered in the table of UiRequests first,
 * which gives it an id; the show call emits its signal with that id, and reportEvent and
 * reportClosed look the id up again to run the stored handlers. Closing moves the id from the open
 * table to a bounded table of results, so a coroutine that awaits late still goes on.
 */
#include "ui_bridge.h"

#include <QColor>
#include <QJSEngine>
#include <QQmlEngine>
#include <coroutine>
#include "core_log.h"

namespace {
UiBridge *g_bridge = nullptr;
// Results of closed requests are kept a while for awaiters that come late.
constexpr int kClosedKept = 256;
} // namespace

UiBridge::UiBridge(QObject *parent) : QObject(parent) {}

UiBridge *UiBridge::instance() {
    // Built on the first call even when another bridge is installed, so setInstance(nullptr) has a
    // bridge to fall back to.
    static UiBridge *fallback = new UiBridge();
    return g_bridge ? g_bridge : fallback;
}

void UiBridge::setInstance(UiBridge *bridge) { g_bridge = bridge; }

UiBridge *UiBridge::create(QQmlEngine *, QJSEngine *) {
    UiBridge *bridge = instance();
    // Without this the QML engine would own the singleton it gets here and delete it with itself,
    // while C++ callers still use it.
    QJSEngine::setObjectOwnership(bridge, QJSEngine::CppOwnership);
    return bridge;
}

int UiBridge::registerRequest(Handlers handlers) { return UiRequests::instance()->add(std::move(handlers)); }

bool UiBridge::isOpen(int requestId) { return UiRequests::instance()->isOpen(requestId); }

namespace {
// Suspends until the request closes; resumes from the event loop.
struct ClosedAwaiter {
    int id;
    QVariant result;
    // A request that is closed or not open at all does not suspend the coroutine. wasClosed fills
    // in the result if it is still kept; otherwise the result stays an invalid QVariant.
    bool await_ready() {
        UiRequests *requests = UiRequests::instance();
        return requests->wasClosed(id, &result) || !requests->isOpen(id);
    }
    void await_suspend(std::coroutine_handle<> handle) {
        // The awaiter lives in the frame of the suspended coroutine, so `this` may be captured.
        // The result has to be stored before resume(), because await_resume() reads it and the
        // frame may be gone afterwards.
        UiRequests::instance()->whenClosed(id, [this, handle](const QVariant &value) {
            result = value;
            handle.resume();
        });
    }
    QVariant await_resume() { return result; }
};
} // namespace

QCoro::Task<QVariant> UiBridge::closed(int requestId) { co_return co_await ClosedAwaiter{requestId, {}}; }

void UiBridge::toast(const QString &text, int durationMs) { Q_EMIT toastRequested(text, durationMs); }

// Held in a QPointer, so a destroyed presenter counts as none without having to sign off.
void UiBridge::setPresenter(QObject *presenter) { _presenter = presenter; }

bool UiBridge::refuseWithoutPresenter(int requestId, const char *what) {
    if (presents())
        return false;
    qCWarning(lcCore, "no root navigator to show the %s on", what);
    // Queued, so that onClosed does not run while the caller is still inside its show call.
    QMetaObject::invokeMethod(
        UiRequests::instance(), [requestId] { UiRequests::instance()->close(requestId, {}); }, Qt::QueuedConnection);
    return true;
}

void UiBridge::showBottomDialog(int requestId, const QVariant &options) {
    if (!refuseWithoutPresenter(requestId, "bottom dialog"))
        Q_EMIT bottomDialogRequested(requestId, options);
}

void UiBridge::showEditTextDialog(int requestId, const QVariant &options) {
    if (!refuseWithoutPresenter(requestId, "text-entry dialog"))
        Q_EMIT editTextDialogRequested(requestId, options);
}

void UiBridge::showAlertDialog(int requestId, const QVariantList &actions, const QString &content,
                               const QString &title, const QVariant &extra) {
    if (!refuseWithoutPresenter(requestId, "alert dialog"))
        Q_EMIT alertDialogRequested(requestId, actions, content, title, extra);
}

void UiBridge::showPopupMenu(int requestId, const QVariant &entries, const QRectF &anchor, bool requestFocus) {
    if (!refuseWithoutPresenter(requestId, "pop-up menu"))
        Q_EMIT popupMenuRequested(requestId, entries, anchor, requestFocus);
}

void UiBridge::showColorPicker(int requestId, const QColor &initial) {
    if (!refuseWithoutPresenter(requestId, "colour picker"))
        Q_EMIT colorPickerRequested(requestId, initial);
}

void UiBridge::showCustomDialog(int requestId, const QString &component, const QVariantMap &properties) {
    if (!refuseWithoutPresenter(requestId, "dialog"))
        Q_EMIT customDialogRequested(requestId, component, properties);
}

void UiBridge::push(const QString &routeName, const QVariantMap &arguments) { Q_EMIT pushRequested(routeName, arguments); }

void UiBridge::pop() { Q_EMIT popRequested(); }

void UiBridge::popToHome() { Q_EMIT popToHomeRequested(); }

// With a presenter the request stays open until reportClosed arrives; without one nobody would
// report, so the entry is closed here with an invalid result.
void UiBridge::closeRequest(int requestId) {
    if (!isOpen(requestId))
        return;
    if (!presents()) {
        UiRequests::instance()->close(requestId, {});
        return;
    }
    Q_EMIT closeRequestRequested(requestId);
}

void UiBridge::reportEvent(int requestId, const QString &event, int index, const QVariant &value) {
    UiRequests::instance()->event(requestId, event, index, value);
}

void UiBridge::reportClosed(int requestId, const QVariant &result) { UiRequests::instance()->close(requestId, result); }

UiRequests *UiRequests::instance() {
    static UiRequests *requests = new UiRequests();
    return requests;
}

int UiRequests::add(UiBridge::Handlers handlers) {
    // Ids count up from 1, so a late report about request 1 does not reach request 2.
    const int id = _nextId++;
    _open.insert(id, std::move(handlers));
    return id;
}

void UiRequests::event(int requestId, const QString &event, int index, const QVariant &value) {
    auto it = _open.find(requestId);
    if (it == _open.end() || !it->onEvent)
        return;
    // A copy: the handler may close the request (and so erase it).
    const auto handler = it->onEvent;
    try {
        // An exception is logged here instead of passing into Qt's signal and event code, which
        // does not support that.
        handler(event, index, value);
    } catch (const std::exception &e) {
        qCWarning(lcCore, "UI request %d: %s", requestId, e.what());
    }
}

void UiRequests::close(int requestId, const QVariant &result) {
    auto it = _open.find(requestId);
    if (it == _open.end())
        return;
    const auto onClosed = it->onClosed;
    // The entry is gone and the result stored before onClosed runs, so a handler that closes the
    // same id again does nothing.
    _open.erase(it);
    // With 256 results kept, one is dropped before the next goes in; hash order decides which.
    if (_closed.size() >= kClosedKept)
        _closed.erase(_closed.begin());
    _closed.insert(requestId, result);
    if (onClosed) {
        try {
            onClosed(result);
        } catch (const std::exception &e) {
            qCWarning(lcCore, "UI request %d: %s", requestId, e.what());
        }
    }
    // Taken out of the table first, then each run from the event loop with its own copy of the
    // result, so several coroutines can await one request.
    const auto waiters = _waiters.values(requestId);
    _waiters.remove(requestId);
    for (const auto &fn : waiters)
        QMetaObject::invokeMethod(this, [fn, result] { fn(result); }, Qt::QueuedConnection);
    Q_EMIT requestClosed(requestId, result);
}

void UiRequests::whenClosed(int requestId, std::function<void(const QVariant &)> fn) {
    QVariant result;
    // Without an open entry no close would come to start the callback, so it is queued now, with
    // the kept result or an invalid one.
    if (wasClosed(requestId, &result) || !isOpen(requestId)) {
        QMetaObject::invokeMethod(this, [fn, result] { fn(result); }, Qt::QueuedConnection);
        return;
    }
    _waiters.insert(requestId, std::move(fn));
}

bool UiRequests::wasClosed(int requestId, QVariant *result) const {
    auto it = _closed.find(requestId);
    if (it == _closed.end())
        return false;
    if (result)
        *result = *it;
    return true;
}
