/*
 * Converts raw rows of the old tables into BoxData items. The items method picks a converter by
 * table, and each converter reads its columns through shared helpers that throw OldDataImportError
 * on a bad value. Identity comes from the untouched row, while the old id travels along in the
 * metadata. No state is kept between rows, and a throw drops the whole list built so far.
 */
#include "old_data_import.h"

#include "object/d_action.h"
#include "utils/uuid_helper.h"

namespace {

using Row = OldDataImport::Row;

// The only scene whose focus modes were the user's own.
constexpr const char *kLocalScene = "AA0000001";

// A missing column reads as JSON null, so callers handle absent and null alike. The static null
// outlives the call, which keeps the returned reference valid.
const Row &column(const Row &row, const char *name) {
    static const Row null;
    auto it = row.find(name);
    return it == row.end() ? null : *it;
}

// Missing, null, fractional and text values all throw here, even a text such as "12".
qint64 integerColumn(const Row &row, const char *name) {
    const Row &value = column(row, name);
    if (!value.is_number_integer())
        throw OldDataImportError(std::string("old row: \"") + name + "\" is not an integer");
    return value.get<qint64>();
}

QString idText(const Row &row) { return QString::number(integerColumn(row, "id")); }

QString metadataOf(const char *key, const Row &row) {
    Row metadata = Row::object();
    metadata[key] = toStdUtf8(idText(row));
    return fromStdUtf8(metadata.dump());
}

Row decodedJsonText(const Row &value, const char *what) {
    if (!value.is_string())
        throw OldDataImportError(std::string("old row: \"") + what + "\" is not JSON text");
    // With exceptions turned off, parse reports bad text as a discarded value, which becomes this
    // importer's own error below.
    Row decoded = Row::parse(value.get_ref<const std::string &>(), nullptr, false);
    if (decoded.is_discarded())
        throw OldDataImportError(std::string("old row: \"") + what + "\" is not JSON text");
    return decoded;
}

// The time of the last focus-process entry: the end of a focus whose row
// holds no finish time (files upgraded from version 3).
std::optional<qint64> lastProcessTime(const Row &data) {
    if (!data.is_object() || !data.contains("focusProcess"))
        return std::nullopt;
    // Taken as a copy because the list may itself be JSON text, which the next step replaces with
    // its parsed form. Text that fails to parse is no array and so ends as "no time".
    Row process = data["focusProcess"];
    if (process.is_string())
        process = Row::parse(process.get_ref<const std::string &>(), nullptr, false);
    if (!process.is_array() || process.empty())
        return std::nullopt;
    const Row &last = process.back();
    if (!last.is_object() || !last.contains("time") || !last["time"].is_number_integer())
        return std::nullopt;
    return last["time"].get<qint64>();
}

BoxData focusRecordItem(const Row &row, qint64 now) {
    const qint64 start = integerColumn(row, "createtime");
    const Row recordData = decodedJsonText(column(row, "data"), "data");
    std::optional<qint64> end;
    const Row &finish = column(row, "finishtime");
    // Null, missing or empty text means no finish time was stored; the end may then stay unset.
    // Other values must be integers, or the row is refused.
    if (finish.is_null() || (finish.is_string() && finish.get_ref<const std::string &>().empty()))
        end = lastProcessTime(recordData);
    else
        end = integerColumn(row, "finishtime");
    Row data = Row::object();
    data["name"] = column(row, "name");
    data["actionName"] = column(row, "actionname");
    data["actionId"] = column(row, "actionid");
    // The record's data goes in as nested JSON, not as the text the old column held.
    data["data"] = recordData;
    return BoxData(OldDataImport::uuidOf(OldDataImport::focusRecords, row), QStringLiteral("focusRecord"), now,
                   fromStdUtf8(data.dump()), metadataOf("focusRecordId", row), start, end);
}

BoxData todoItem(const Row &row, qint64 now) {
    const qint64 created = integerColumn(row, "createtime");
    Row data = Row::object();
    data["status"] = column(row, "state");
    data["content"] = column(row, "name");
    return BoxData(OldDataImport::uuidOf(OldDataImport::todos, row), QStringLiteral("todo"), now,
                   fromStdUtf8(data.dump()), metadataOf("todoId", row), created, created);
}

BoxData focusModeItem(const Row &row, qint64 now) {
    const qint64 created = integerColumn(row, "createtime");
    DAction action = DAction::mapToDAction(row);
    Row style = Row::parse(toStdUtf8(action.style), nullptr, false);
    if (!style.is_object())
        throw OldDataImportError("old row: \"style\" is not a JSON object");
    style["icon"] = nullptr;  // the old icon names mean nothing now; the key stays
    action.style = fromStdUtf8(style.dump());
    // The uuid is taken from the row as read, not from the changed action, so clearing the icon
    // does not affect it.
    return BoxData(OldDataImport::uuidOf(OldDataImport::focusModes, row), QStringLiteral("focusMode"), now,
                   fromStdUtf8(DAction::DActionToMap(action).dump()), metadataOf("focusModeId", row), created, created);
}

} // namespace

// The prefixes, trailing space included, are part of each uuid's name; changing one would give
// already imported rows new uuids.
const OldDataImport::Table OldDataImport::focusRecords{"ActionRecord", "action_record ", "focusRecord", "focusRecordId"};
const OldDataImport::Table OldDataImport::todos{"Event", "event ", "todo", "todoId"};
const OldDataImport::Table OldDataImport::focusModes{"Action", "focus_mode ", "focusMode", "focusModeId"};

QString OldDataImport::uuidOf(const Table &table, const Row &row) {
    // For example, the Event row {"id":7} is hashed as the name: event {"id":7}.
    return UuidHelper::v5(QString::fromLatin1(table.prefix) + fromStdUtf8(row.dump()));
}

QList<BoxData> OldDataImport::items(const Table &table, const std::vector<Row> &rows, qint64 now) {
    QList<BoxData> items;
    for (const Row &row : rows) {
        // Tables are told apart by address, so pass one of the three static objects; a copy
        // matches no branch and gives an empty list.
        if (&table == &focusRecords) {
            items << focusRecordItem(row, now);
        } else if (&table == &todos) {
            items << todoItem(row, now);
        } else if (&table == &focusModes) {
            // Rows of other scenes, or without a text scene id, are skipped without an error.
            const Row &scene = column(row, "sceneid");
            if (scene.is_string() && scene.get_ref<const std::string &>() == kLocalScene)
                items << focusModeItem(row, now);
        }
    }
    return items;
}
