/*
 * Shows popup menus through UiBridge and works out where they go. Both show() overloads register a
 * request, then pass its id with the entries and the anchor rectangle to the bridge. The C++ one
 * routes taps to `onTap` callbacks and finishes when the request closes; the QML one returns the
 * id at once, or 0 when there is nothing to show.
 */
#include "popup_menu_helper.h"

#include <QQuickItem>
#include <algorithm>

#include "utils/ui_bridge.h"

QCoro::Task<> PopupMenuHelper::show(QRectF anchor, QList<PopupMenuEntry> entries, bool requestFocus) {
    if (entries.isEmpty())
        co_return;
    QVariantList maps;
    for (const PopupMenuEntry &e : entries) {
        static const char *const kinds[] = {"item", "section", "divider"};
        // Indexed by the enum value, so this array must keep the order of the entry kinds.
        maps << QVariantMap{{QStringLiteral("type"), QString::fromLatin1(kinds[e.kind])},
                            {QStringLiteral("title"), e.title},
                            {QStringLiteral("icon"), e.icon},
                            {QStringLiteral("enabled"), e.enabled},
                            {QStringLiteral("destructive"), e.destructive},
                            {QStringLiteral("checked"), e.checked},
                            {QStringLiteral("subtitle"), e.subtitle},
                            {QStringLiteral("iconColor"), e.iconColor.isValid() ? QVariant(e.iconColor) : QVariant()}};
    }
    UiBridge::Handlers handlers;
    // The index counts sections and dividers too, since `maps` has one element per entry. The
    // handler holds its own copy of the list.
    handlers.onEvent = [entries](const QString &event, int index, const QVariant &) {
        if (event == QLatin1String("action") && index >= 0 && index < entries.size() && entries[index].onTap)
            entries[index].onTap();
    };
    const int id = UiBridge::registerRequest(std::move(handlers));
    UiBridge::instance()->showPopupMenu(id, maps, anchor, requestFocus);
    co_await UiBridge::closed(id);
}

int PopupMenuHelper::show(QQuickItem *anchor, const QJSValue &entries, bool requestFocus) {
    if (!anchor || entries.property(QStringLiteral("length")).toInt() <= 0)
        return 0;
    const QRectF rect = anchor->mapRectToScene(QRectF(0, 0, anchor->width(), anchor->height()));
    const int id = UiBridge::registerRequest({});
    UiBridge::instance()->showPopupMenu(id, QVariant::fromValue(entries), rect, requestFocus);
    return id;
}

QPointF PopupMenuHelper::placement(const QRectF &anchor, const QSizeF &menu, const QSizeF &window) {
    const qreal below = window.height() - anchor.bottom() - kGap - kMargin;
    const qreal above = anchor.top() - kGap - kMargin;
    // Below is preferred whenever the menu fits: with 200 below and 300 above, a height of 150
    // opens below and 250 opens above. If neither side fits, the roomier one is taken, below on a
    // tie.
    const bool openBelow = menu.height() <= below || below >= above;
    qreal y = openBelow ? anchor.bottom() + kGap : anchor.top() - kGap - menu.height();
    // The inner max keeps the upper bound from dropping under kMargin, which std::clamp does not
    // allow; a menu taller than the window starts at the top margin.
    y = std::clamp(y, kMargin, std::max(kMargin, window.height() - kMargin - menu.height()));
    // Left edges aligned when it fits; otherwise pushed in from the right edge.
    qreal x = anchor.left();
    if (x + menu.width() > window.width() - kMargin)
        x = window.width() - kMargin - menu.width();
    // Applied last, so a menu too wide for the window keeps its left margin and overflows on the
    // right.
    x = std::max(kMargin, x);
    return {x, y};
}
