#include "box_data_reference_source.h"

#include "localization/better_localization.h"
#include "utils/json_text.h"
#include "packages/better_useful_extensions/date_format.h"
#include "page/schedule/store/todo_status.h"
#include "page/schedule/store/box_data_tool.h"
#include "page/schedule/store/box_database_helper.h"
#include "widget/widget_log.h"

namespace {
using Json = BoxData::Json;

// With exceptions turned off, parse() returns a discarded value for malformed text. That value,
// like an array or a plain number, is no object and becomes {}, so callers can use find() on the
// result without a check.
Json decode(const QString &text) {
    const Json json = Json::parse(text.toStdString(), nullptr, false);
    return json.is_object() ? json : Json::object();
}

QString textOf(const Json &object, const char *key) {
    auto it = object.find(key);
    return it == object.end() ? QString() : jsonToText(*it);
}
} // namespace

QString BoxDataReferenceSource::describe(const BoxData &item) {
    const Json data = decode(item.data);
    // A type name that does not map to a known kind gives no description.
    const auto type = boxDataTypeFromName(item.type);
    if (!type)
        return QString();
    switch (*type) {
    case BoxDataType::todo: return textOf(data, "content");
    case BoxDataType::focusMode:
    case BoxDataType::focusRecord: return textOf(data, "name");
    case BoxDataType::countdown:
        return textOf(data, "name") + QLatin1Char(' ') +
               (item.endTime ? DateFormat::format(item.endDateTime(), QStringLiteral("Y-m-d")) : QString());
    case BoxDataType::scene:
        return textOf(data, "name") + QLatin1Char(' ') +
               (textOf(data, "type") == QLatin1String("local") ? i18n(QStringLiteral("本地场景"))
                                                                : i18n(QStringLiteral("云桌")));
    case BoxDataType::anniversary:
    case BoxDataType::appData:
    case BoxDataType::unknown: return QString();
    }
    // Reached only by a value outside the cases above.
    return QString();
}

QString BoxDataReferenceSource::typeIcon(const QString &type) {
    static const QHash<QString, char16_t> icons = {
        {QStringLiteral("todo"), 0xe86c},        {QStringLiteral("anniversary"), 0xe7e9},
        {QStringLiteral("focusMode"), 0xe425},   {QStringLiteral("focusRecord"), 0xe889},
        {QStringLiteral("countdown"), 0xe88b},   {QStringLiteral("scene"), 0xe574},
        {QStringLiteral("appData"), 0xe5c3}};
    // A type missing from the table gets the fallback glyph, so the result is one character for
    // every input.
    return QString(QChar(icons.value(type, 0xe8fd)));
}

QColor BoxDataReferenceSource::typeColor(const QString &type) {
    static const QHash<QString, QRgb> colors = {
        {QStringLiteral("todo"), 0xFF4CAF50},      {QStringLiteral("anniversary"), 0xFFE91E63},
        {QStringLiteral("focusMode"), 0xFF2196F3}, {QStringLiteral("focusRecord"), 0xFF009688},
        {QStringLiteral("countdown"), 0xFFFF9800}, {QStringLiteral("scene"), 0xFF673AB7},
        {QStringLiteral("appData"), 0xFF607D8B}};
    // fromRgba() takes the alpha from the top byte, so the table values must keep their leading FF
    // to stay opaque.
    return QColor::fromRgba(colors.value(type, 0xFF9E9E9E));
}

// Runs at each lookup but starts a watch only while none is alive: the QPointer turns null when
// the watch is destroyed, and the next lookup then makes another. If watch() throws, _watch stays
// empty and a later lookup tries again.
void BoxDataReferenceSource::ensureWatch() const {
    if (_watch || !BoxDatabaseHelper::instance()->isOpen())
        return;
    try {
        // lookup() is const, but the watch and the connection need a mutable object.
        auto *self = const_cast<BoxDataReferenceSource *>(this);
        _watch = BoxDataTool::watch({}, self);
        connect(_watch, &BoxDataWatch::changed, self, &BoxReferenceSource::changed);
    } catch (const std::exception &e) {
        qCWarning(lcWidget, "item references: %s", e.what());
    }
}

std::optional<ReferencedItem> BoxDataReferenceSource::lookup(const QString &uuid) const {
    if (!BoxDatabaseHelper::instance()->isOpen())
        return std::nullopt;
    ensureWatch();
    std::optional<BoxData> item;
    try {
        item = BoxDataTool::get(uuid);
    } catch (const std::exception &e) {
        qCWarning(lcWidget, "item references: %s", e.what());
        return std::nullopt;
    }
    if (!item)
        return std::nullopt;
    ReferencedItem out;
    out.uuid = item->uuid;
    // The name is normalised before icon and colour are chosen, so all three agree for an
    // unrecognised kind.
    out.type = boxDataTypeFromName(item->type) ? item->type : QStringLiteral("unknown");
    out.icon = typeIcon(out.type);
    out.color = typeColor(out.type);
    if (out.type == QLatin1String("todo")) {
        const Json data = decode(item->data);
        out.todoContent = textOf(data, "content");
        out.todoDone = textOf(data, "status") == QLatin1String("done");
    } else {
        out.description = describe(*item);
    }
    return out;
}

// The lambda captures nothing and takes the uuid by value: the coroutine keeps its own copy of a
// parameter, while captures would die with the temporary lambda at the first suspension.
void BoxDataReferenceSource::toggleTodo(const QString &uuid) {
    // Stored without waiting; the watch tells the chips.
    [](QString todo) -> QCoro::Task<> {
        // Nobody awaits this task, so a failure has to be caught and logged inside it.
        try {
            co_await TodoStatus::store(todo, std::nullopt);
        } catch (const std::exception &e) {
            qCWarning(lcWidget, "item references: %s", e.what());
        }
    }(uuid);
}
