#include "page/scene/focus/focus_record.h"

#include <QUuid>

#include "page/scene/focus/focus_record_store.h"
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

QString recordUuid(const Json &item, qint64 nowMs) {
    const QByteArray name = QByteArrayLiteral("focusRecord ") + QByteArray::fromStdString(item.dump()) + ' ' +
                            QByteArray::number(nowMs);
    return UuidHelper::v5(QString::fromUtf8(name));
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
    Json box = Json::object();
    box["id"] = 0;
    box["uuid"] = uuid.toStdString();
    box["timelapseId"] = Json::array();
    box["data"] = item.dump();
    box["type"] = "focusRecord";
    box["metadata"] = metadata.dump();
    box["startTime"] = startTime;
    box["endTime"] = nowMs;
    box["changeTime"] = nowMs;
    box["timelineTime"] = nullptr;
    box["location"] = nullptr;
    box["vid"] = Json::array();
    return box;
}

QCoro::Task<Saved> save(Input input) {
    const Json record = recordData(input);
    const Json row = actionRecordRow(input, record);
    auto insert = FocusRecordStore::instance()->insertActionRecord(row);
    const qint64 rowId = co_await std::move(insert);
    const Json item = itemData(input, record);
    Saved saved;
    saved.rowId = rowId;
    saved.uuid = recordUuid(item, input.nowMs);
    const qint64 start = input.timeline.isEmpty() ? input.nowMs : input.timeline.first().time;
    saved.boxData = boxDataEnvelope(saved.uuid, item, start, input.nowMs, rowId);
    FocusRecordStore::instance()->putBoxData(saved.boxData);
    co_return saved;
}

} // namespace FocusRecord
