#pragma once

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "page/schedule/store/box_data.h"

// The drop side of the item drag protocol, for the views that take dropped
// items (the todo card list, the four quadrants, the scene tabs). A card
// that is dragged carries its item's envelope map as local data and the
// text "tarvo://<uuid>/" for other programs; a target that handled a drop
// reports it, so the card opens no menu when the drag ends. The drag state
// itself (Global::dropEventStatus, Global::isBoxDataDragging) lives on
// Global.
class BoxItemDrop : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    // Longest text a drop from another program may bring in.
    static constexpr qsizetype kMaxExternalText = 10000;

    static BoxItemDrop *instance();
    static BoxItemDrop *create(class QQmlEngine *, class QJSEngine *) { return instance(); }

    // The item a card's local data stands for; none for anything else.
    static std::optional<BoxData> readLocalData(const QVariant &localData);
    // Text dropped by another program: only the format "text/plain" is
    // taken; empty (or blank) text gives "", longer text is cut to
    // kMaxExternalText characters.
    static QString readExternalText(const QStringList &formats, const QString &text);
    // A target handled a drop: Global::dropEventStatus = eventHappened.
    static void reportHandled();

    // QML: the item's envelope map, {} when the data is no item.
    Q_INVOKABLE QVariantMap localItem(const QVariant &localData) const;
    Q_INVOKABLE QString externalText(const QStringList &formats, const QString &text) const {
        return readExternalText(formats, text);
    }
    Q_INVOKABLE void handled() const { reportHandled(); }
    // The action a target takes for a drag offering `supportedActions`: a
    // move when offered (the app's cards offer only that), else a copy.
    Q_INVOKABLE int dropAction(int supportedActions) const {
        return (supportedActions & Qt::MoveAction) ? Qt::MoveAction : Qt::CopyAction;
    }

private:
    using QObject::QObject;
};
