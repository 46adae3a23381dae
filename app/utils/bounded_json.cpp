/*
 * Parses JSON under limits on size, nesting depth and keys per object. The size is checked before
 * parsing starts; the other two are checked by a builder that receives the parser's events and
 * stops it by returning false. The builder keeps a stack of the open containers, and each new
 * value goes into the top one. Larger texts can be parsed on the work pool, with the same result
 * as a direct call.
 */
#include "bounded_json.h"
#include "work_pool.h"

#include <qcoro/qcorofuture.h>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using Json = BoundedJson::Json;
using ObjectContainer = Json::object_t::Container;

// Builds the document from parser events, refusing it at the first event that
// passes a limit (returning false stops the parser at once).
class BoundedBuilder {
public:
    explicit BoundedBuilder(const BoundedJson::Limits &limits) : _limits(limits) {}

    Json root;
    QString error;
    bool overLimit = false;

    bool null() { return add(Json(nullptr)); }
    bool boolean(bool value) { return add(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return add(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return add(Json(value)); }
    bool number_float(Json::number_float_t value, const Json::string_t &) { return add(Json(value)); }
    bool string(Json::string_t &value) { return add(Json(std::move(value))); }
    bool binary(Json::binary_t &value) { return add(Json(Json::binary_t(std::move(value)))); }

    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(Json::string_t &name) {
        Frame &frame = _stack.back();
        // Counts every key as it is read, so a repeated key counts again. With a limit of 2, the
        // third key is refused before its value is parsed.
        if (++frame.keyCount > _limits.maxObjectKeys) {
            error = QStringLiteral("an object has more than %1 keys").arg(_limits.maxObjectKeys);
            overLimit = true;
            return false;
        }
        _key = std::move(name);
        return true;
    }

    bool parse_error(std::size_t position, const std::string &, const nlohmann::detail::exception &) {
        // Keeps an error that is already set, so a more specific reason is not replaced.
        if (error.isEmpty())
            error = QStringLiteral("not valid JSON (at byte %1)").arg(position);
        return false;
    }

private:
    struct Frame {
        // Points into the parent container's storage. It stays valid because only the top
        // container grows: a parent gets no new element, and so cannot move its elements, until
        // this frame is popped.
        Json *value;
        qsizetype keyCount = 0;
        // Key -> position in the object, for keys given twice.
        std::unordered_map<std::string, size_t> positions;
    };

    // Puts a value where the parser is and returns where it went.
    Json *place(Json &&value) {
        if (_stack.empty()) {
            root = std::move(value);
            return &root;
        }
        Frame &frame = _stack.back();
        if (frame.value->is_array()) {
            auto &array = frame.value->get_ref<Json::array_t &>();
            array.push_back(std::move(value));
            return &array.back();
        }
        // The ordered object is a vector of pairs underneath. Appending to that vector directly
        // avoids the object's own linear search for the key on each insert; `positions` finds
        // repeated keys instead.
        auto &object = static_cast<ObjectContainer &>(frame.value->get_ref<Json::object_t &>());
        const auto known = frame.positions.find(_key);
        if (known != frame.positions.end()) {
            // The last value wins but keeps the first position: {"a":1,"b":2,"a":3} becomes a=3,
            // b=2.
            object[known->second].second = std::move(value);
            return &object[known->second].second;
        }
        // Must come before the append: it copies _key, which the next line moves away, and the
        // size is still the index the new member will get.
        frame.positions.emplace(_key, object.size());
        object.emplace_back(std::move(_key), std::move(value));
        return &object.back().second;
    }

    bool add(Json &&value) {
        place(std::move(value));
        return true;
    }

    bool open(Json &&container) {
        // Only containers count as levels. With maxDepth 2, "[[1]]" passes and the third "[" of
        // "[[[" is refused.
        if (int(_stack.size()) >= _limits.maxDepth) {
            error = QStringLiteral("nested deeper than %1 levels").arg(_limits.maxDepth);
            overLimit = true;
            return false;
        }
        // Placed before its frame is pushed, so that it lands in the parent, under the parent's
        // current key.
        Json *placed = place(std::move(container));
        _stack.push_back(Frame{placed, 0, {}});
        return true;
    }

    bool close() {
        _stack.pop_back();
        return true;
    }

    // A reference, so the limits must outlive the builder; parse() keeps the builder local for
    // that reason.
    const BoundedJson::Limits &_limits;
    std::vector<Frame> _stack;
    std::string _key;
};

} // namespace

BoundedJson::Result BoundedJson::parse(std::string_view text, const Limits &limits) {
    Result result;
    if (qsizetype(text.size()) > limits.maxBytes) {
        result.error = QStringLiteral("larger than %1").arg(sizeText(limits.maxBytes));
        result.overLimit = true;
        return result;
    }
    BoundedBuilder builder(limits);
    bool complete = false;
    try {
        // The final `true` makes the parser strict: anything but whitespace after the document is
        // an error.
        complete = Json::sax_parse(text.begin(), text.end(), &builder, nlohmann::detail::input_format_t::json, true);
    } catch (const std::exception &e) {
        // An exception leaves `complete` false, so it is reported as a failed result and does not
        // reach the caller.
        builder.error = QString::fromUtf8(e.what());
    }
    if (!complete || !builder.error.isEmpty()) {
        result.error = builder.error.isEmpty() ? QStringLiteral("not valid JSON") : builder.error;
        result.overLimit = builder.overLimit;
        return result;
    }
    result.value = std::move(builder.root);
    return result;
}

QCoro::Task<BoundedJson::Result> BoundedJson::parseInBackground(QByteArray text, Limits limits) {
    // Short texts are not worth a thread switch, and an oversized one is refused by parse() on its
    // length alone.
    if (text.size() <= inlineBytes || text.size() > limits.maxBytes)
        co_return parse(text, limits);
    // The future is a named variable: g++ 12 mishandles a temporary that is
    // awaited in place.
    QFuture<Result> future = WorkPool::run([text = std::move(text), limits] { return parse(text, limits); });
    Result result = co_await qCoro(future).waitForFinished();
    co_return result;
}

// Uses a larger unit only when it divides evenly, so the text is exact: 2097152 gives "2 MB",
// 1572864 gives "1536 KB" and 1500 gives "1500 bytes".
QString BoundedJson::sizeText(qsizetype bytes) {
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return QStringLiteral("%1 MB").arg(bytes / (1024 * 1024));
    if (bytes >= 1024 && bytes % 1024 == 0)
        return QStringLiteral("%1 KB").arg(bytes / 1024);
    return QStringLiteral("%1 bytes").arg(bytes);
}
