#pragma once

#include <QJSValue>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include "utils/dialog_helper.h"

Q_MOC_INCLUDE(<QQuickItem>)
class QQuickItem;

// Pull-down menus anchored to the control that opened them. The menu opens
// below the anchor when it fits there (or when there is more room below
// than above), else above it; entries are listed top to bottom in the given
// order; picking an item closes the menu and runs that item's action.
class PopupMenuHelper : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    static constexpr qreal kGap = 4;
    static constexpr qreal kMargin = 8;

    // C++ callers: anchor in window coordinates. Completes when the menu has
    // closed (at once when there are no entries).
    static QCoro::Task<> show(QRectF anchor, QList<PopupMenuEntry> entries, bool requestFocus = true);
    // QML callers: anchored to the item; entries [{type, title, icon,
    // enabled, onTap}] with type "item" (default), "section" or "divider".
    // Returns the request id, 0 when nothing opened.
    Q_INVOKABLE int show(QQuickItem *anchor, const QJSValue &entries, bool requestFocus = true);

    // Top-left corner of a menu of `menu` size for the anchor rectangle.
    Q_INVOKABLE static QPointF placement(const QRectF &anchor, const QSizeF &menu, const QSizeF &window);
};
