#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "page/schedule/store/box_data.h"

class ObservableMap;

// The running focus of another device of the account, as the sync
// document's status table holds it under "current_focus_status": gzip text
// of one item's JSON. The focus home shows it as a card while the entry
// decodes to an item; an entry that does not (not text, not gzip text, too
// large once unpacked, not an item's JSON) shows nothing.
class SyncedFocusStatus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool present READ present NOTIFY changed)
    // The item's envelope map (BoxData::toJson), empty while none.
    Q_PROPERTY(QVariantMap item READ item NOTIFY changed)
public:
    // The unpacked JSON of one item is a few kilobytes; anything past this
    // is not a focus status.
    static constexpr qsizetype kMaxJsonBytes = 256 * 1024;

    // Follows the sync bridge's status map.
    explicit SyncedFocusStatus(QObject *parent = nullptr);

    // Follows `map` instead (none: nothing shows).
    void setSource(ObservableMap *map);

    bool present() const { return _item.has_value(); }
    QVariantMap item() const { return _itemMap; }

    // The item an entry of the status map stands for.
    static std::optional<BoxData> decode(const QVariant &entry);

Q_SIGNALS:
    void changed();

private:
    void reload();

    QPointer<ObservableMap> _source;
    QVariant _entry;
    bool _read = false;
    std::optional<BoxData> _item;
    QVariantMap _itemMap;
};
