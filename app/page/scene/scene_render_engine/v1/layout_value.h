#pragma once

#include <QColor>
#include <QString>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>
#include <variant>
#include <vector>

class LayoutVariable;
class LayoutReads;

// Why a layout item cannot be built (a missing key, a value of the wrong
// form, a layout too deep or too large). Caught where the layout says what
// happens to a failing item.
class LayoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An alignment inside a box: x and y from -1 (left, top) to 1 (right,
// bottom); 0 is the centre.
struct LayoutAlignment {
    double x = -1;
    double y = -1;
    bool operator==(const LayoutAlignment &o) const { return x == o.x && y == o.y; }
};

// A symbol of an icon font: the family and the code point.
struct LayoutIcon {
    QString family;
    uint codePoint = 0;
    bool operator==(const LayoutIcon &o) const { return family == o.family && codePoint == o.codePoint; }
};

// One value of a layout item after the theme's references were resolved:
// the JSON kinds, plus the colours, alignments and icons that resolution
// makes, and the engine's reactive variables. Lists and maps are shared
// until changed (copy on write), so copying a whole item is cheap and a
// change to a copy never reaches the original. Maps keep their key order.
class LayoutValue {
public:
    using Json = nlohmann::ordered_json;
    using List = std::vector<LayoutValue>;
    using Map = std::vector<std::pair<QString, LayoutValue>>;

    enum class Kind { null, boolean, integer, real, text, colour, alignment, icon, variable, list, map };

    // How deeply a layout may nest lists and objects.
    static constexpr int kMaxDepth = 96;

    LayoutValue() = default;
    LayoutValue(std::nullptr_t) {}
    LayoutValue(bool value) : _v(value) {}
    LayoutValue(int value) : _v(qint64(value)) {}
    LayoutValue(qint64 value) : _v(value) {}
    LayoutValue(double value) : _v(value) {}
    LayoutValue(const QString &value) : _v(value) {}
    LayoutValue(const char *value) : _v(QString::fromUtf8(value)) {}
    LayoutValue(const QColor &value) : _v(value) {}
    LayoutValue(const LayoutAlignment &value) : _v(value) {}
    LayoutValue(const LayoutIcon &value) : _v(value) {}
    LayoutValue(LayoutVariable *value) : _v(value) {}
    LayoutValue(List value) : _v(std::make_shared<List>(std::move(value))) {}
    LayoutValue(Map value) : _v(std::make_shared<Map>(std::move(value))) {}

    // The JSON value as a layout value; throws LayoutError when it nests
    // deeper than kMaxDepth.
    static LayoutValue fromJson(const Json &json);
    // Back to JSON (colours as their hex text, variables as their current
    // value), for tests and the developer's console.
    Json toJson() const;

    Kind kind() const { return Kind(_v.index()); }
    bool isNull() const { return kind() == Kind::null; }
    bool isBool() const { return kind() == Kind::boolean; }
    bool isInteger() const { return kind() == Kind::integer; }
    bool isReal() const { return kind() == Kind::real; }
    bool isNumber() const { return isInteger() || isReal(); }
    bool isText() const { return kind() == Kind::text; }
    bool isColour() const { return kind() == Kind::colour; }
    bool isAlignment() const { return kind() == Kind::alignment; }
    bool isIcon() const { return kind() == Kind::icon; }
    bool isVariable() const { return kind() == Kind::variable; }
    bool isList() const { return kind() == Kind::list; }
    bool isMap() const { return kind() == Kind::map; }

    bool boolean() const { return std::get<bool>(_v); }
    qint64 integer() const { return std::get<qint64>(_v); }
    double real() const { return std::get<double>(_v); }
    double number() const { return isInteger() ? double(integer()) : real(); }
    const QString &text() const { return std::get<QString>(_v); }
    const QColor &colour() const { return std::get<QColor>(_v); }
    const LayoutAlignment &alignment() const { return std::get<LayoutAlignment>(_v); }
    const LayoutIcon &icon() const { return std::get<LayoutIcon>(_v); }
    LayoutVariable *variable() const { return std::get<LayoutVariable *>(_v); }

    const List &list() const { return *std::get<std::shared_ptr<List>>(_v); }
    List &list();
    const Map &map() const { return *std::get<std::shared_ptr<Map>>(_v); }
    Map &map();
    // True when both are the same list or map in memory (not a comparison).
    bool sharesWith(const LayoutValue &other) const;

    // Map access; a value that is not a map has no entries.
    const LayoutValue *find(QStringView key) const;
    LayoutValue *find(QStringView key);
    const LayoutValue *find(QLatin1String key) const { return find(QStringView(QString(key))); }
    LayoutValue *find(QLatin1String key) { return find(QStringView(QString(key))); }
    bool contains(QStringView key) const { return find(key) != nullptr; }
    bool contains(QLatin1String key) const { return find(key) != nullptr; }
    // Replaces the entry of `key` in place, or appends it.
    void insert(const QString &key, LayoutValue value);
    void remove(QStringView key);
    // The entry of `key`, or null.
    LayoutValue value(QStringView key) const;

    // List access; out of range gives null.
    int size() const;
    LayoutValue at(int index) const;

    // The text a text item shows for this value: texts as they are, numbers
    // in their shortest form (whole reals with ".0"), "null", "true" and
    // "false", lists as "[a, b]", maps as "{k: v}". A variable shows its
    // current value, which `reads` (when given) records as read.
    QString displayText(LayoutReads *reads = nullptr) const;
    // A variable gives its current value (recorded in `reads`); any other
    // value is itself.
    LayoutValue current(LayoutReads *reads = nullptr) const;

    // Short name of the kind, for error texts.
    static const char *kindName(Kind kind);

private:
    static LayoutValue fromJson(const Json &json, int depth);

    std::variant<std::monostate, bool, qint64, double, QString, QColor, LayoutAlignment, LayoutIcon, LayoutVariable *,
                 std::shared_ptr<List>, std::shared_ptr<Map>>
        _v;
};

// Numbers as text the way the layout language prints them: an integer as its
// digits; a real in the shortest form that reads back as the same number,
// with ".0" when it is whole, and in exponent form from 1e21 up and below
// 1e-6 ("1e+21", "1e-7"); "NaN", "Infinity", "-Infinity".
QString layoutNumberText(double value);
QString layoutNumberText(qint64 value);

// How deeply the JSON text nests lists and objects (brackets inside texts
// do not count). Read before a file is parsed, so that a hostile file can
// be refused before any recursive work on it.
int jsonNestingDepth(const QByteArray &json);
