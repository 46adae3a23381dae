#include "page/scene/focus/focus_record.h"

#include <QUuid>

#include "page/scene/focus/focus_record_store.h"
#include "page/schedule/store/box_data.h"
#include "utils/uuid_helper.h"

using FocusJson::Json;

namespace FocusRecord {

Json recordData(const Input &input) {
    Json data = Json::object();
    data["focusProcess"] = FocusTimelineCodec::toJson(input.timeline).dump();
    data["totalTime"] = std::to_string(input.total);
    data["color"] = input.color.toStdString();
    return data;
}

Json itemData(const Input &input, const Json &record) {
    QString modeUuid;
    if (input.boxData.is_object() && input.boxData.contains("uuid") && input.boxData["uuid"].is_string())
        modeUuid = QString::fromStdString(input.boxData["uuid"].get<std::string>());
    if (modeUuid.isEmpty())
        modeUuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    Json data = Json::object();
    data["name"] = input.action.name.toStdString();
    data["actionName"] = input.kind.toStdString();
    data["actionId"] = input.action.id;
    data["focusModeUuid"] = modeUuid.toStdString();
    data["data"] = record;
    return data;
}

QString recordUuid(const Input &input) {
    QString modeItem;
    if (input.boxData.is_object() && input.boxData.contains("uuid") && input.boxData["uuid"].is_string())
        modeItem = QString::fromStdString(input.boxData["uuid"].get<std::string>());
    const qint64 start = input.timeline.isEmpty() ? input.nowMs : input.timeline.first().time;
    return UuidHelper::v5(QStringLiteral("focusRecord %1 %2 %3 %4")
                              .arg(start)
                              .arg(input.action.id)
                              .arg(input.kind, modeItem));
}

Json actionRecordRow(const Input &input, const Json &record) {
    Json row = Json::object();
    row["name"] = input.action.name.toStdString();
    row["sceneid"] = input.action.sceneId.toStdString();
    row["actionname"] = input.kind.toStdString();
    row["actionid"] = input.action.id;
    row["data"] = record.dump();
    row["createtime"] = input.nowMs;
    row["finishtime"] = input.nowMs;
    return row;
}

Json boxDataEnvelope(const QString &uuid, const Json &item, qint64 startTime, qint64 nowMs, qint64 rowId) {
    Json metadata = Json::object();
    metadata["focusRecordId"] = std::to_string(rowId);
    return BoxData(uuid, boxDataTypeName(BoxDataType::focusRecord), nowMs, fromStdUtf8(item.dump()),
                   fromStdUtf8(metadata.dump()), startTime, nowMs)
        .toJson();
}

QCoro::Task<Saved> save(Input input) {
    const Json record = recordData(input);
    qint64 rowId = input.savedRowId;
    if (rowId <= 0) {
        const Json row = actionRecordRow(input, record);
        auto insert = FocusRecordStore::instance()->insertActionRecord(row, input.snapshot);
        rowId = co_await std::move(insert);
    }
    const Json item = itemData(input, record);
    Saved saved;
    saved.rowId = rowId;
    saved.uuid = recordUuid(input);
    const qint64 start = input.timeline.isEmpty() ? input.nowMs : input.timeline.first().time;
    saved.boxData = boxDataEnvelope(saved.uuid, item, start, input.nowMs, rowId);
    auto put = FocusRecordStore::instance()->putBoxData(saved.boxData);
    co_await std::move(put);
    co_return saved;
}

} // namespace FocusRecord
