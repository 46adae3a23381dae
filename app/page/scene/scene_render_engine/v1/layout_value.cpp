/*
 * Turns parsed JSON into layout values and back, prints values as display text, and holds the
 * copy-on-write access to lists and maps. A conversion walks the tree recursively, with a depth
 * limit on the way in. Lists and maps sit behind shared pointers, so the non-const accessors first
 * take a private copy when the storage is shared, and the lookups are written to avoid that copy
 * when nothing will change. Reactive variables are read at the moment of conversion or printing,
 * and a caller that passes a read recorder to the text functions learns which ones were used.
 */
#include "layout_value.h"

#include <charconv>
#include <cmath>

#include "layout_variable.h"
#include "packages/better_useful_extensions/useful_extensions.h"

using Json = LayoutValue::Json;

QString layoutNumberText(qint64 value) { return QString::number(value); }

QString layoutNumberText(double value) {
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Fixed notation is used only for zero and magnitudes from 1e-6 up to below 1e21, so both
    // forms are far shorter than the buffer and the conversion's error code need not be looked at.
    char buffer[400];
    const double magnitude = std::fabs(value);
    // Zero is kept out by hand because it is also below 1e-6; it takes the fixed branch and prints
    // as "0.0".
    if (magnitude != 0 && (magnitude >= 1e21 || magnitude < 1e-6)) {
        // Shortest digits in exponent form; the exponent without padding
        // zeros and with its sign ("1e+21", "1.5e-7").
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
        QString text = QString::fromLatin1(buffer, int(r.ptr - buffer));
        const int e = text.indexOf(QLatin1Char('e'));
        QString mantissa = text.left(e);
        const QChar sign = text.at(e + 1);
        QString digits = text.mid(e + 2);
        // The standard conversion writes at least two exponent digits: 1e-7 arrives as "1e-07", so
        // "07" is cut to "7". The last digit is kept even if it is zero.
        while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
            digits.remove(0, 1);
        return mantissa + QLatin1Char('e') + sign + digits;
    }
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, int(r.ptr - buffer));
    // Shortest fixed form drops the fraction of a whole number, so 3.0 arrives as "3"; the suffix
    // keeps it distinct from the integer 3.
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

LayoutValue LayoutValue::fromJson(const Json &json) { return fromJson(json, 0); }

// `depth` counts the lists and objects around this value. With a limit of 96, a value inside 96
// containers is accepted and one inside 97 throws, which abandons the whole conversion.
LayoutValue LayoutValue::fromJson(const Json &json, int depth) {
    if (depth > kMaxDepth)
        throw LayoutError("the layout nests too deeply");
    switch (json.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
        return {};
    case Json::value_t::boolean:
        return LayoutValue(json.get<bool>());
    case Json::value_t::number_integer:
        return LayoutValue(qint64(json.get<std::int64_t>()));
    case Json::value_t::number_unsigned: {
        const std::uint64_t u = json.get<std::uint64_t>();
        // The parser stores non-negative whole numbers as unsigned, so ordinary integers come
        // through here. Those above the signed 64-bit maximum become reals and may lose their last
        // digits.
        if (u <= std::uint64_t(std::numeric_limits<qint64>::max()))
            return LayoutValue(qint64(u));
        return LayoutValue(double(u));
    }
    case Json::value_t::number_float:
        return LayoutValue(json.get<double>());
    case Json::value_t::string:
        return LayoutValue(QString::fromStdString(json.get_ref<const std::string &>()));
    case Json::value_t::array: {
        List list;
        list.reserve(json.size());
        for (const Json &element : json)
            list.push_back(fromJson(element, depth + 1));
        return LayoutValue(std::move(list));
    }
    case Json::value_t::object: {
        Map map;
        map.reserve(json.size());
        // Entries are appended directly because the keys of a JSON object are already unique;
        // going through `insert` would search the map again for each one. The ordered JSON type
        // hands them over in their written order.
        for (auto it = json.begin(); it != json.end(); ++it)
            map.emplace_back(QString::fromStdString(it.key()), fromJson(it.value(), depth + 1));
        return LayoutValue(std::move(map));
    }
    case Json::value_t::binary:
        break;
    }
    return {};
}

// Converting back is not an exact inverse: a colour returns as text, an alignment as a list of two
// numbers and an icon as an object, so `fromJson` on the result gives those plainer kinds.
Json LayoutValue::toJson() const {
    switch (kind()) {
    case Kind::null: return nullptr;
    case Kind::boolean: return boolean();
    case Kind::integer: return integer();
    case Kind::real: return real();
    case Kind::text: return text().toStdString();
    case Kind::colour: return BetterColorExtension::toHex(colour()).toStdString();
    case Kind::alignment: return Json::array({alignment().x, alignment().y});
    case Kind::icon: return Json{{"icon", icon().family.toStdString()}, {"codePoint", icon().codePoint}};
    case Kind::variable: {
        const QVariant v = variable()->value();
        if (v.typeId() == QMetaType::QString)
            return v.toString().toStdString();
        return v.toLongLong();
    }
    case Kind::list: {
        Json out = Json::array();
        for (const LayoutValue &element : list())
            out.push_back(element.toJson());
        return out;
    }
    case Kind::map: {
        Json out = Json::object();
        for (const auto &[key, element] : map())
            out[key.toStdString()] = element.toJson();
        return out;
    }
    }
    return nullptr;
}

// After `b = a` both hold the same storage; the first `b.list()` copies the vector for `b`, and
// `a`, again the sole owner, then changes in place. The copy is shallow: nested lists and maps
// stay shared until they are opened for change themselves. Take the reference anew after copying
// the value, since writing through an older one would reach the copy too.
LayoutValue::List &LayoutValue::list() {
    auto &shared = std::get<std::shared_ptr<List>>(_v);
    if (shared.use_count() > 1)
        shared = std::make_shared<List>(*shared);
    return *shared;
}

LayoutValue::Map &LayoutValue::map() {
    auto &shared = std::get<std::shared_ptr<Map>>(_v);
    if (shared.use_count() > 1)
        shared = std::make_shared<Map>(*shared);
    return *shared;
}

bool LayoutValue::sharesWith(const LayoutValue &other) const {
    if (isList() && other.isList())
        return std::get<std::shared_ptr<List>>(_v) == std::get<std::shared_ptr<List>>(other._v);
    if (isMap() && other.isMap())
        return std::get<std::shared_ptr<Map>>(_v) == std::get<std::shared_ptr<Map>>(other._v);
    return false;
}

const LayoutValue *LayoutValue::find(QStringView key) const {
    if (!isMap())
        return nullptr;
    for (const auto &entry : map())
        if (entry.first == key)
            return &entry.second;
    return nullptr;
}

LayoutValue *LayoutValue::find(QStringView key) {
    if (!isMap())
        return nullptr;
    // Looks first without detaching, so a lookup alone never copies.
    const auto &shared = std::get<std::shared_ptr<Map>>(_v);
    bool present = false;
    for (const auto &entry : *shared)
        if (entry.first == key) {
            present = true;
            break;
        }
    if (!present)
        return nullptr;
    // The search runs again because `map()` may just have replaced the storage; a pointer from the
    // first pass could belong to the copy other values still share. The result holds until an
    // entry is added or removed.
    for (auto &entry : map())
        if (entry.first == key)
            return &entry.second;
    return nullptr;
}

// A value that is not a map is discarded and becomes an empty map first. `value` is taken by copy,
// so inserting a map into itself stores its earlier state: the extra owner makes `map()` detach.
void LayoutValue::insert(const QString &key, LayoutValue value) {
    if (!isMap())
        *this = LayoutValue(Map{});
    for (auto &entry : map())
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    map().emplace_back(key, std::move(value));
}

void LayoutValue::remove(QStringView key) {
    // An absent key, or a value that is not a map, ends here, before `map()` could copy shared
    // storage or throw for the wrong kind.
    if (!contains(key))
        return;
    Map &m = map();
    for (auto it = m.begin(); it != m.end(); ++it)
        if (it->first == key) {
            m.erase(it);
            return;
        }
}

// A stored null and a missing key look the same here; `contains` tells them apart.
LayoutValue LayoutValue::value(QStringView key) const {
    const LayoutValue *found = find(key);
    return found ? *found : LayoutValue();
}

int LayoutValue::size() const {
    if (isList())
        return int(list().size());
    if (isMap())
        return int(map().size());
    return 0;
}

LayoutValue LayoutValue::at(int index) const {
    if (!isList() || index < 0 || index >= int(list().size()))
        return {};
    return list()[std::size_t(index)];
}

LayoutValue LayoutValue::current(LayoutReads *reads) const {
    if (!isVariable())
        return *this;
    LayoutVariable *v = variable();
    if (reads)
        reads->add(v);
    const QVariant &value = v->value();
    if (value.typeId() == QMetaType::QString)
        return LayoutValue(value.toString());
    if (value.typeId() == QMetaType::Double)
        return LayoutValue(value.toDouble());
    // Types other than text and double are read as integers, so a boolean variable holding true
    // gives 1.
    return LayoutValue(qint64(value.toLongLong()));
}

QString LayoutValue::displayText(LayoutReads *reads) const {
    switch (kind()) {
    case Kind::null: return QStringLiteral("null");
    case Kind::boolean: return boolean() ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::integer: return layoutNumberText(integer());
    case Kind::real: return layoutNumberText(real());
    case Kind::text: return text();
    case Kind::colour: return QStringLiteral("Color(0x%1)").arg(colour().rgba(), 8, 16, QLatin1Char('0'));
    case Kind::alignment:
        return QStringLiteral("Alignment(%1, %2)").arg(layoutNumberText(alignment().x), layoutNumberText(alignment().y));
    case Kind::icon: return QStringLiteral("IconData(U+%1)").arg(icon().codePoint, 5, 16, QLatin1Char('0')).toUpper();
    // `current` never returns a variable, so this recurses just once.
    case Kind::variable: return current(reads).displayText(reads);
    case Kind::list: {
        QStringList parts;
        for (const LayoutValue &element : list())
            parts << element.displayText(reads);
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case Kind::map: {
        QStringList parts;
        for (const auto &[key, element] : map())
            parts << key + QStringLiteral(": ") + element.displayText(reads);
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    }
    return {};
}

const char *LayoutValue::kindName(Kind kind) {
    switch (kind) {
    case Kind::null: return "null";
    case Kind::boolean: return "boolean";
    case Kind::integer: return "integer";
    case Kind::real: return "real number";
    case Kind::text: return "text";
    case Kind::colour: return "colour";
    case Kind::alignment: return "alignment";
    case Kind::icon: return "icon";
    case Kind::variable: return "reactive variable";
    case Kind::list: return "list";
    case Kind::map: return "object";
    }
    return "value";
}

// Scans in one pass without recursion. `["a[", {}]` gives 2, as the bracket in the text is
// skipped. For well-formed JSON, a result of at most `kMaxDepth` means `fromJson` will not throw
// for depth.
int jsonNestingDepth(const QByteArray &json) {
    int depth = 0, deepest = 0;
    bool inText = false, escaped = false;
    for (const char c : json) {
        if (inText) {
            // An escape covers exactly one character, so in `\\"` the second backslash is used up
            // and the quote does end the text.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inText = false;
            continue;
        }
        switch (c) {
        case '"': inText = true; break;
        case '[':
        case '{': deepest = std::max(deepest, ++depth); break;
        case ']':
        case '}': --depth; break;
        default: break;
        }
    }
    return deepest;
}
