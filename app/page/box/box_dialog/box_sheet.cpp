/*
 * Opens bottom sheets through UiBridge and ties each one to a state object and callbacks. open
 * takes the tag, registers the handlers to get a request id, writes that id into the body's
 * properties and then shows the dialog, in that order. run builds on open: it waits until the
 * sheet has closed and reports whether the confirming button led to it.
 */
#include "box_sheet.h"

#include <QTimer>
#include <memory>

#include "localization/better_localization.h"
#include "utils/ui_bridge.h"

namespace BoxSheet {

int open(BottomDialogOptions options, QObject *state, std::function<void(const QString &)> onEvent,
         std::function<void()> onClosed) {
    const QString tag = options.tag;
    const bool again = options.allowOpenAgain;
    if (!DialogHelper::acquireTag(tag, again)) {
        // The callback runs here too, so a caller that frees its state in it does not leak the
        // state of a refused sheet.
        if (onClosed)
            onClosed();
        return 0;
    }
    UiBridge::Handlers handlers;
    handlers.onEvent = [onEvent, right1 = options.right1Callback, right2 = options.right2Callback](
                           const QString &event, int, const QVariant &) {
        if (event == QLatin1String("right1") && right1)
            right1();
        else if (event == QLatin1String("right2") && right2)
            right2();
        if (onEvent)
            onEvent(event);
    };
    handlers.onClosed = [onClosed = std::move(onClosed), tag, again](const QVariant &) {
        // The tag is released first, so the caller's callback can open a sheet with the same tag
        // again.
        DialogHelper::releaseTag(tag, again);
        if (onClosed)
            onClosed();
    };
    const int id = UiBridge::registerRequest(std::move(handlers));
    options.bodyProperties.insert(QStringLiteral("requestId"), id);
    if (state)
        options.bodyProperties.insert(QStringLiteral("sheetState"), QVariant::fromValue(state));
    UiBridge::instance()->showBottomDialog(id, options.toVariantMap());
    return id;
}

void releaseState(QObject *state) {
    // The state is also the timer's context, so the delayed deletion is dropped if the state is
    // destroyed earlier by other means.
    if (state)
        QTimer::singleShot(2000, state, &QObject::deleteLater);
}

QCoro::Task<bool> run(BottomDialogOptions options, QObject *state, std::function<bool()> onConfirm) {
    auto confirmed = std::make_shared<bool>(false);
    // The event handler is created before open returns the id, so it reads the id through this
    // shared pointer.
    auto id = std::make_shared<int>(0);
    *id = open(
        std::move(options), state,
        [confirmed, id, onConfirm](const QString &event) {
            // After a confirmation further presses are ignored, so onConfirm does not store twice
            // while the sheet is closing. If onConfirm returns false, the sheet stays open and the
            // button can be pressed again.
            if (event == QLatin1String("right2") && !*confirmed && (!onConfirm || onConfirm())) {
                *confirmed = true;
                close(*id);
            }
        },
        [state] { releaseState(state); });
    if (*id == 0)
        co_return false;
    co_await UiBridge::closed(*id);
    co_return *confirmed;
}

void close(int requestId) {
    if (requestId > 0)
        UiBridge::instance()->closeRequest(requestId);
}

void toast(const QString &chineseText, int durationMs) { UiBridge::instance()->toast(i18n(chineseText), durationMs); }

} // namespace BoxSheet
