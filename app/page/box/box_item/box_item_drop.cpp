/*
 * Turns a drop into something a view can use: a dragged card's map is decoded to an item and
 * handed to QML as a freshly encoded envelope map, while text from other programs is filtered and
 * shortened. The object keeps no state; reportHandled writes the shared drop status on Global.
 */
#include "box_item_drop.h"

#include <QJSEngine>
#include <QJSValue>

#include "global.h"
#include "page/scene/focus/focus_json.h"

std::optional<BoxData> BoxItemDrop::readLocalData(const QVariant &localData) {
    // From QML the card's map arrives as the script object it was read as.
    const QVariant map = localData.metaType() == QMetaType::fromType<QJSValue>()
                             ? localData.value<QJSValue>().toVariant()
                             : localData;
    if (map.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    try {
        return BoxData::fromJson(FocusJson::fromVariant(map));
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

QString BoxItemDrop::readExternalText(const QStringList &formats, const QString &text) {
    if (!formats.contains(QLatin1String("text/plain")) || text.trimmed().isEmpty())
        return QString();
    return text.left(kMaxExternalText);
}

void BoxItemDrop::reportHandled() { Global::instance()->dropEventStatus = Global::DropEventStatus::eventHappened; }

QVariantMap BoxItemDrop::localItem(const QVariant &localData) const {
    const auto item = readLocalData(localData);
    return item ? FocusJson::toVariant(item->toJson()).toMap() : QVariantMap();
}

BoxItemDrop *BoxItemDrop::instance() {
    // Built once, on the first call. QML would otherwise be free to delete a singleton that C++
    // callers still reach through instance().
    static BoxItemDrop *drop = [] {
        auto *d = new BoxItemDrop();
        QJSEngine::setObjectOwnership(d, QJSEngine::CppOwnership);
        return d;
    }();
    return drop;
}
