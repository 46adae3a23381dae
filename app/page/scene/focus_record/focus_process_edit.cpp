/*
 * Reads and edits a focus timeline held as JSON, tolerating malformed stored data by falling back
 * to empty or zero values. Lengths are not stored but follow from the times of neighbouring
 * entries, so changing or cutting a segment means shifting the entries behind it. Edits work in
 * place on the caller's list and reach the record only once storeProcess writes the list back with
 * its new total.
 */
#include "focus_process_edit.h"

#include <cmath>
#include <string>

#include "page/scene/focus/focus_controller.h"
#include "page/scene/focus/focus_timeline.h"

namespace FocusProcessEdit {

Json processOf(const Json &inner) {
    if (!inner.is_object())
        return Json::array();
    const auto it = inner.find("focusProcess");
    if (it == inner.end())
        return Json::array();
    if (it->is_array())
        return *it;
    if (it->is_string()) {
        // With exceptions turned off, broken text parses to a discarded value, which is no array
        // and so ends in the empty list below.
        Json decoded = Json::parse(it->get<std::string>(), nullptr, false);
        if (decoded.is_array())
            return decoded;
    }
    return Json::array();
}

qint64 timeOf(const Json &entry) {
    if (!entry.is_object())
        return 0;
    const auto it = entry.find("time");
    if (it == entry.end())
        return 0;
    if (it->is_number_integer() || it->is_number_unsigned())
        return it->get<qint64>();
    if (it->is_number_float())
        return qint64(std::llround(it->get<double>()));
    return 0;
}

static void setTime(Json &entry, qint64 time) {
    if (entry.is_object())
        entry["time"] = time;
}

std::optional<qint64> segmentMs(const Json &process, int index) {
    // The last entry has no successor to measure against. With three entries, indexes 0 and 1 give
    // a length and index 2 gives none.
    if (!process.is_array() || index < 0 || index + 1 >= int(process.size()))
        return std::nullopt;
    return timeOf(process[size_t(index) + 1]) - timeOf(process[size_t(index)]);
}

std::optional<int> segmentMinutes(const Json &process, int index) {
    const auto ms = segmentMs(process, index);
    if (!ms)
        return std::nullopt;
    return int(std::llround(double(*ms) / double(kMinuteMs)));
}

Json entryData(const Json &entry) {
    if (!entry.is_object())
        return Json::object();
    const auto it = entry.find("data");
    if (it == entry.end())
        return Json::object();
    if (it->is_object())
        return *it;
    if (it->is_string()) {
        Json decoded = Json::parse(it->get<std::string>(), nullptr, false);
        if (decoded.is_object())
            return decoded;
    }
    return Json::object();
}

QString noteOf(const Json &entry) {
    const Json data = entryData(entry);
    const auto it = data.find("thought");
    if (it == data.end() || !it->is_string())
        return {};
    return QString::fromStdString(it->get<std::string>());
}

bool setSegmentLength(Json &process, int index, int minutes) {
    const auto present = segmentMs(process, index);
    if (!present || minutes < kMinLength || minutes > kMaxLength)
        return false;
    // Measured against the exact milliseconds, not the rounded minutes. With times 0, 600000 and
    // 900000, setting segment 0 to 15 minutes gives a delta of 300000 and the times 0, 900000 and
    // 1200000.
    const qint64 delta = qint64(minutes) * kMinuteMs - *present;
    for (size_t i = size_t(index) + 1; i < process.size(); ++i)
        setTime(process[i], timeOf(process[i]) + delta);
    return true;
}

DeleteResult deleteSegment(Json &process, int index) {
    if (!process.is_array() || process.size() <= 1)
        return DeleteResult::OnlyOneEntry;
    if (index < 0 || index + 1 >= int(process.size()))
        return DeleteResult::LastEntry;
    // Must be read before the erase, which removes the entry that marks the segment's start.
    // Cutting segment 0 from times 0, 600000 and 900000 leaves 0 and 300000.
    const qint64 length = *segmentMs(process, index);
    process.erase(process.begin() + index);
    for (size_t i = size_t(index); i < process.size(); ++i)
        setTime(process[i], timeOf(process[i]) - length);
    return DeleteResult::Deleted;
}

void setNote(Json &process, int index, const QString &note) {
    if (!process.is_array() || index < 0 || index >= int(process.size()) || !process[size_t(index)].is_object())
        return;
    Json &entry = process[size_t(index)];
    // Works on a decoded copy so that other keys in the data survive. Data that cannot be decoded
    // is replaced by a fresh map.
    Json data = entryData(entry);
    if (note.isEmpty())
        data.erase("thought");
    else
        data["thought"] = note.toStdString();
    entry["data"] = data;
}

qint64 workMs(const Json &process) {
    return FocusController::getCurrentTotalTime(FocusTimelineCodec::fromJson(process), true);
}

int workMinutes(const Json &process) {
    return int(std::floor(double(workMs(process)) / double(kMinuteMs) + 0.5));
}

void storeProcess(Json &inner, const Json &process) {
    if (!inner.is_object())
        inner = Json::object();
    inner["focusProcess"] = process.dump();
    inner["totalTime"] = std::to_string(workMs(process));
}

} // namespace FocusProcessEdit
