/*
 * Turns a kind, given as an enum value, a name or an item, into a filled BoxDataTypeInfo. The name
 * and item overloads first resolve their text to an enum value, then share the enum lookup, which
 * copies a row of a static table and translates its name.
 */
#include "box_type.h"

#include "localization/better_localization.h"

namespace {

struct Row {
    const char *name;
    char16_t glyph;
    const char *iconName;
    QRgb color;
    bool confirmDelete;
    QStringList properties;
};

// The type table, in the order of BoxDataType. Icons are glyphs of the
// Material icon font; colours the primary shades of Material swatches.
const Row &rowOf(BoxDataType type) {
    static const Row rows[] = {
        {"待办", 0xe6b1, "checklist", 0xFF2196F3, false,
         {"star", "time", "repeat", "reminder", "location", "color", "note"}},
        {"纪念日", 0xe867, "bookmark_border", 0xFF9C27B0, true, {}},
        {"专注模式", 0xe3b4, "center_focus_strong", 0xFFFF9800, true,
         {"star", "sticky_on_top", "time", "timelapse", "reminder", "location", "note"}},
        {"专注记录", 0xe889, "history", 0xFFFFC107, true,
         {"star", "sticky_on_top", "time", "timelapse", "location", "color", "note"}},
        {"倒数日", 0xe8df, "today", 0xFFF44336, true, {"star", "sticky_on_top", "time", "reminder", "color", "note"}},
        {"场景", 0xe1bd, "now_widgets", 0xFF03A9F4, true, {"star", "sticky_on_top", "color", "note"}},
        {"场景应用数据", 0xead3, "data_object", 0xFF607D8B, true,
         {"star", "sticky_on_top", "time", "location", "color", "note"}},
        {"未知类型", 0xe001, "error_outline", 0xFF9E9E9E, false, {}},
    };
    // The enum value is the row index, so a new kind needs its row at the same place in the table
    // as in the enum.
    return rows[int(type)];
}

} // namespace

BoxDataType boxDataTypeOf(const QString &typeName) {
    return boxDataTypeFromName(typeName).value_or(BoxDataType::unknown);
}

QString boxDataTypeText(BoxDataType type) { return QStringLiteral("BoxDataType.") + boxDataTypeName(type); }

BoxDataTypeInfo getBoxDataInfo(BoxDataType type) {
    const Row &row = rowOf(type);
    BoxDataTypeInfo info;
    info.name = i18n(QString::fromUtf8(row.name));
    // The glyph codes in the table lie below 0x10000, so a single QChar holds each one.
    info.icon = QString(QChar(row.glyph));
    info.iconName = QString::fromLatin1(row.iconName);
    // The top byte is alpha, 0xFF in each row, so the colours come out opaque: 0xFF2196F3 gives
    // red 0x21, green 0x96, blue 0xF3.
    info.color = QColor::fromRgba(row.color);
    info.type = type;
    info.confirmDelete = row.confirmDelete;
    info.properties = row.properties;
    return info;
}

BoxDataTypeInfo getBoxDataInfo(const QString &typeName) { return getBoxDataInfo(boxDataTypeOf(typeName)); }

BoxDataTypeInfo getBoxDataInfo(const BoxData &item) { return getBoxDataInfo(boxDataTypeOf(item.type)); }
