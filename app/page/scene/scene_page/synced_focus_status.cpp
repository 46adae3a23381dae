/*
 * Turns one entry of an observable map into an optional item plus the map that QML reads. The
 * constructor takes the sync manager's map when there is a manager; setSource moves the revision
 * connection to the new map and reloads at once, and each later revision reloads again.
 */
#include "synced_focus_status.h"

#include "page/scene/scene_page/scene_page_log.h"
#include "page/scene/scene_page/scene_page_model.h"
#include "page/setting/sync_manager/yjs_sync_manager.h"
#include "utils/gzip_text.h"
#include "utils/observable_map.h"

using Json = nlohmann::ordered_json;

SyncedFocusStatus::SyncedFocusStatus(QObject *parent) : QObject(parent) {
    if (YjsSyncManager *sync = YjsSyncManager::instance())
        setSource(sync->statusValues());
}

void SyncedFocusStatus::setSource(ObservableMap *map) {
    if (_source)
        disconnect(_source, nullptr, this, nullptr);
    _source = map;
    if (_source)
        connect(_source, &ObservableMap::revisionChanged, this, &SyncedFocusStatus::reload);
    reload();
}

std::optional<BoxData> SyncedFocusStatus::decode(const QVariant &entry) {
    if (entry.typeId() != QMetaType::QString)
        return std::nullopt;
    try {
        const QByteArray text = GzipText::decodeBounded(entry.toString(), kMaxJsonBytes);
        // With exceptions turned off here, malformed text gives a discarded value, which fails the
        // is_object test below.
        const Json json = Json::parse(text.begin(), text.end(), nullptr, false);
        if (!json.is_object())
            return std::nullopt;
        return BoxData::fromJson(json);
    } catch (const std::exception &e) {
        qCWarning(lcScenePage, "the synced focus status is not an item: %s", e.what());
        return std::nullopt;
    }
}

void SyncedFocusStatus::reload() {
    const QVariant entry = _source ? _source->value(QString::fromLatin1(YjsSyncManager::kFocusStatusKey)) : QVariant();
    // An absent entry equals the default _entry, so _read is what lets the first reload through;
    // after that, revisions that leave this entry alone emit nothing.
    if (_read && entry == _entry)
        return;
    _read = true;
    _entry = entry;
    _item = decode(entry);
    _itemMap = _item ? ScenePageModel::toMap(*_item) : QVariantMap();
    Q_EMIT changed();
}
