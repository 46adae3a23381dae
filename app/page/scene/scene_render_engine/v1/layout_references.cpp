/*
 * Replaces reference lists in a layout, such as ["res", "a.png"], with the values or live
 * variables they stand for. processDynamicVar rewrites a node in place and returns the variables
 * it met, while resolved handles one value and leaves it untouched. Both rely on getFormattedVar,
 * which recognises a reference by its first element and has reference, or tools for that group,
 * work out the result. tools resolves arguments of its own, so references can nest. A reference
 * nobody handles comes back as the very same list, which is how it is told apart from a replaced
 * one; malformed ones throw LayoutError.
 */
#include "layout_references.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cmath>

#include "global.h"
#include "layout_host.h"
#include "layout_variable.h"
#include "packages/better_useful_extensions/useful_extensions.h"
#include "page/route/app_theme.h"
#include "utils/clock.h"

using Json = LayoutHost::Json;

namespace {

// The material symbol shown for an icon of a font the engine does not know.
constexpr uint kQuestionMark = 0xeb8b;

// Never returns, so a function such as colourOfText may end with this call instead of a return
// value.
[[noreturn]] void fail(const QString &why) { throw LayoutError(why.toStdString()); }

// The index counts from 0 and includes the group name, so asking for index 2 of a two-element list
// fails with "at least 3 elements". It must not be negative, and the result refers into the list,
// so it must not outlive it.
const LayoutValue &argument(const LayoutValue &list, int index) {
    if (index >= list.size())
        fail(QStringLiteral("the reference %1 needs at least %2 elements").arg(list.displayText()).arg(index + 1));
    return list.list()[std::size_t(index)];
}

QColor colourOfText(const LayoutValue &value, const char *what) {
    if (!value.isText())
        fail(QStringLiteral("%1 must be a colour text, not a %2").arg(QLatin1String(what),
                                                                      QLatin1String(LayoutValue::kindName(value.kind()))));
    // Whatever toColor throws is turned into a LayoutError that names the value at fault.
    try {
        return BetterStringExtension::toColor(value.text());
    } catch (const std::exception &) {
        fail(QStringLiteral("%1 is not a colour: %2").arg(QLatin1String(what), value.text()));
    }
}

// Pairs are horizontal then vertical, from -1 (left, top) to 1 (right, bottom). Names are
// case-sensitive; an unknown one is no error here.
std::optional<LayoutAlignment> alignmentNamed(const QString &name) {
    static const QHash<QString, LayoutAlignment> names = {
        {QStringLiteral("topLeft"), {-1, -1}},     {QStringLiteral("topCenter"), {0, -1}},
        {QStringLiteral("topRight"), {1, -1}},     {QStringLiteral("centerLeft"), {-1, 0}},
        {QStringLiteral("center"), {0, 0}},        {QStringLiteral("centerRight"), {1, 0}},
        {QStringLiteral("bottomLeft"), {-1, 1}},   {QStringLiteral("bottomCenter"), {0, 1}},
        {QStringLiteral("bottomRight"), {1, 1}},
    };
    const auto it = names.constFind(name);
    if (it == names.constEnd())
        return std::nullopt;
    return *it;
}

// Accepts an object or a text holding one. Parsing is told not to throw, so bad text ends, like
// any other kind, as an empty object on which callers can go on calling value().
Json objectOf(const Json &value) {
    if (value.is_object())
        return value;
    if (value.is_string()) {
        Json parsed = Json::parse(value.get_ref<const std::string &>(), nullptr, false);
        if (parsed.is_object())
            return parsed;
    }
    return Json::object();
}

LayoutValue textOrNull(const Json &value) {
    if (value.is_string())
        return LayoutValue(QString::fromStdString(value.get_ref<const std::string &>()));
    return LayoutValue::fromJson(value);
}

// Turns an sRGB channel from 0 to 255 into linear light. 10 / 255 is about 0.0392 and still takes
// the straight part; 11 takes the power curve.
double channel(int c) {
    const double v = c / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

} // namespace

// walk neither resolves nor descends into the values under these keys.
const QStringList &LayoutReferences::reservedKeys() {
    static const QStringList keys = {QStringLiteral("type"), QStringLiteral("children"), QStringLiteral("child"),
                                     QStringLiteral("action"), QStringLiteral("then"), QStringLiteral("else")};
    return keys;
}

// Grows almost with the square of x: on a 1000x500 screen at ratio 2, x = 10 gives (50 + 100 + 4)
// / 2.08 * 10 / 100, about 7.4, and x = 20 gives about 29.2. A screen of zero height counts as
// aspect 0 to avoid the division.
double LayoutReferences::screenSizeOf(double x, const QSizeF &screen, double pixelRatio) {
    const double w = screen.width(), h = screen.height();
    const double aspect = h > 0 ? w / h : 0;
    return x * ((x * h / 100 + x * w / 100 + pixelRatio * aspect) / 2.08) / 100;
}

// Runs from 0 for black to 1 for white; alpha is ignored.
double LayoutReferences::relativeLuminance(const QColor &colour) {
    return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) + 0.0722 * channel(colour.blue());
}

// The sides are not interchangeable: a variable on the left is compared by its current value, but
// a variable on the right of a plain value is never equal. With a variable on the left, only two
// texts or two integers can match.
bool LayoutReferences::layoutEquals(const LayoutValue &left, const LayoutValue &right, LayoutReads *reads) {
    if (left.isVariable()) {
        const LayoutValue now = left.current(reads);
        const LayoutValue other = right.isVariable() ? right.current(reads) : right;
        if (now.isText() && other.isText())
            return now.text() == other.text();
        if (now.isInteger() && other.isInteger())
            return now.integer() == other.integer();
        return false;
    }
    if (right.isVariable())
        return false;
    // Stands before the kind check so that integer 1 equals real 1.0.
    if (left.isNumber() && right.isNumber())
        return left.number() == right.number();
    if (left.kind() != right.kind())
        return false;
    switch (left.kind()) {
    case LayoutValue::Kind::null: return true;
    case LayoutValue::Kind::boolean: return left.boolean() == right.boolean();
    case LayoutValue::Kind::text: return left.text() == right.text();
    case LayoutValue::Kind::colour: return left.colour() == right.colour();
    case LayoutValue::Kind::alignment: return left.alignment() == right.alignment();
    case LayoutValue::Kind::icon: return left.icon() == right.icon();
    // Lists and maps end here, so they are never equal, not even to themselves.
    default: return false;
    }
}

// Only the entries inside the node are resolved; a node that is itself a reference stays a list. A
// variable used twice is listed twice. If an entry throws, the entries before it have already been
// replaced.
QList<LayoutVariable *> LayoutReferences::processDynamicVar(LayoutValue &node) const {
    QList<LayoutVariable *> met;
    if (node.isMap() || node.isList())
        walk(node, met, 0);
    return met;
}

void LayoutReferences::walk(LayoutValue &node, QList<LayoutVariable *> &met, int depth) const {
    if (depth > LayoutValue::kMaxDepth)
        fail(QStringLiteral("the item nests too deeply"));
    // Resolves one entry: a reference is replaced, and the walk still goes
    // through the reference's own list (its arguments), which is no longer
    // part of the node.
    auto entry = [&](LayoutValue &slot) {
        if (slot.isList()) {
            if (std::optional<LayoutValue> r = getFormattedVar(slot)) {
                LayoutValue detached = std::exchange(slot, std::move(*r));
                if (slot.isVariable())
                    met.append(slot.variable());
                // Collects the variables used as arguments, such as the operands of equals. It
                // also resolves the branch that equals did not choose, so a malformed reference
                // there still throws. The replacement now in the slot is not walked.
                walk(detached, met, depth + 1);
                return;
            }
        }
        if (slot.isList() || slot.isMap())
            walk(slot, met, depth + 1);
    };
    if (node.isList()) {
        const int count = node.size();
        for (int i = 0; i < count; ++i)
            entry(node.list()[std::size_t(i)]);
        return;
    }
    if (!node.isMap())
        return;
    const int count = node.size();
    for (int i = 0; i < count; ++i) {
        auto &[key, slot] = node.map()[std::size_t(i)];
        // Runs before the conversions below, so a reference that yields a colour text, such as
        // ["tarvo", "background"] under "cardColor", still ends up as a colour.
        if (!reservedKeys().contains(key))
            entry(slot);
        const QString lower = key.toLower();
        // Text under such a key must be a colour, or the whole walk fails. A variable is not text
        // and stays live.
        if ((lower.contains(QLatin1String("color")) || lower.contains(QLatin1String("tint"))) && slot.isText())
            slot = LayoutValue(colourOfText(slot, "a colour value"));
        // Unlike colours, a text that names no known alignment is kept as it is.
        if (lower.contains(QLatin1String("alignment")) && slot.isText())
            if (const auto alignment = alignmentNamed(slot.text()))
                slot = LayoutValue(*alignment);
    }
}

// Takes a single step: if the result is itself a reference it is not followed, and a variable is
// returned as a variable, not as its current value.
LayoutValue LayoutReferences::resolved(const LayoutValue &value) const {
    if (std::optional<LayoutValue> r = getFormattedVar(value))
        return *r;
    return value;
}

// Gives nothing for a value that is to stay as it is: no list, a list not starting with a known
// group name, or a reference that was not handled.
std::optional<LayoutValue> LayoutReferences::getFormattedVar(const LayoutValue &value) const {
    if (!value.isList())
        return std::nullopt;
    // walk comes through here for each list entry outside the reserved keys, so an empty list
    // there is an error, not an empty value.
    if (value.size() == 0)
        fail(QStringLiteral("an empty list where a value is read"));
    const LayoutValue &group = value.list().front();
    if (!group.isText())
        return std::nullopt;
    const QString &g = group.text();
    static const QStringList groups = {QStringLiteral("res"),    QStringLiteral("tarvo"), QStringLiteral("setting"),
                                       QStringLiteral("tools"),  QStringLiteral("timer"), QStringLiteral("action"),
                                       QStringLiteral("icon"),   QStringLiteral("system"), QStringLiteral("event"),
                                       QStringLiteral("motto")};
    if (!groups.contains(g))
        return std::nullopt;
    LayoutValue r = reference(value);
    // Tests for the same list, not just any list, because a setting may rightly resolve to a list
    // of its own.
    if (r.isList() && r.sharesWith(value))
        return std::nullopt;
    return r;
}

// Expects a non-empty list starting with a known group name, which getFormattedVar has checked.
// Returning v itself means "not handled".
LayoutValue LayoutReferences::reference(const LayoutValue &v) const {
    const QString g = v.list().front().text();
    // Must come before the second element is demanded below, as ["motto"] has none.
    if (g == QLatin1String("motto"))
        return LayoutValue(_host.variable(QStringLiteral("motto"), QStringLiteral("motto")));
    if (g == QLatin1String("res"))
        return LayoutValue(_host.themePath() + QStringLiteral("res/") + argument(v, 1).displayText());

    const LayoutValue &nameValue = argument(v, 1);
    const QString name = nameValue.isText() ? nameValue.text() : QString();

    // Looks in three places in turn: the theme's setting values, then a folder named "setting"
    // plus the box's uuid if it exists, then the common setting folder. With uuid "ab", the key
    // "bg.png" becomes settingab/bg.png under the theme path. Whether the file exists is not
    // checked.
    if (g == QLatin1String("setting")) {
        const QString key = nameValue.displayText();
        const Json &values = _host.themeSetting();
        const auto found = values.find(key.toStdString());
        if (found != values.end())
            return LayoutValue::fromJson(*found);
        const Json box = _host.focusData().value("boxData", Json());
        if (box.is_object()) {
            const Json uuid = box.value("uuid", Json());
            if (uuid.is_string()) {
                const QString folder = _host.themePath() + QStringLiteral("setting") +
                                       QString::fromStdString(uuid.get<std::string>());
                if (!uuid.get_ref<const std::string &>().empty() && QFileInfo(folder).isDir())
                    return LayoutValue(folder + QDir::separator() + key);
            }
        }
        return LayoutValue(_host.themePath() + QStringLiteral("setting/") + key);
    }
    if (g == QLatin1String("tools"))
        return tools(v);
    if (g == QLatin1String("timer")) {
        if (name == QLatin1String("showingTodayRemainTime")) {
            const int hour = Clock::instance()->now().toLocalTime().time().hour();
            // True from 20:00 local time with the first setting, or at any hour with the second.
            // The result is a plain text fixed at the time of resolving, not a variable that
            // follows the clock.
            const bool showing = (_host.setting(QStringLiteral("showFocusUpperRightWidgetTodayRemainTime")) ==
                                      QLatin1String("true") &&
                                  hour >= 20) ||
                                 _host.setting(QStringLiteral("showFocusUpperRightWidgetTodayRemainTimeAlways")) ==
                                     QLatin1String("true");
            return LayoutValue(showing ? QStringLiteral("true") : QStringLiteral("false"));
        }
        if (LayoutVariable *variable = _host.variable(QStringLiteral("timer"), name))
            return LayoutValue(variable);
        return v;
    }
    if (g == QLatin1String("system")) {
        if (LayoutVariable *variable = _host.variable(QStringLiteral("system"), name))
            return LayoutValue(variable);
        return v;
    }
    if (g == QLatin1String("tarvo")) {
        // Unset means that the colours follow the app's theme; otherwise the fixed texts below
        // apply.
        const std::optional<bool> dark = _host.forceDarkMode();
        if (name == QLatin1String("background")) {
            if (!dark)
                return LayoutValue(BetterColorExtension::toHex(AppTheme::instance()->cardColor()));
            return LayoutValue(*dark ? QStringLiteral("DD000000") : QStringLiteral("FFFFFF"));
        }
        if (name == QLatin1String("onSurface")) {
            if (!dark)
                return LayoutValue(BetterColorExtension::toHex(AppTheme::instance()->onSurface()));
            return LayoutValue(*dark ? QStringLiteral("B3FFFFFF") : QStringLiteral("DD000000"));
        }
        // Top is the device's inset plus 24, so an inset of 30 gives 54; bottom is 24 whatever the
        // device reports; left and right are the bare inset.
        if (name == QLatin1String("safeArea")) {
            const LayoutValue &side = argument(v, 2);
            const QString s = side.isText() ? side.text() : QString();
            if (s == QLatin1String("top"))
                return LayoutValue(double(Global::getDeviceSafeArea(Qt::AlignTop | Qt::AlignHCenter) + 24));
            if (s == QLatin1String("bottom"))
                return LayoutValue(qint64(24));
            if (s == QLatin1String("left"))
                return LayoutValue(double(Global::getDeviceSafeArea(Qt::AlignVCenter | Qt::AlignLeft)));
            if (s == QLatin1String("right"))
                return LayoutValue(double(Global::getDeviceSafeArea(Qt::AlignVCenter | Qt::AlignRight)));
            return v;
        }
        if (name == QLatin1String("preference")) {
            const LayoutValue &which = argument(v, 2);
            if (which.isText() && which.text() == QLatin1String("showPause"))
                return LayoutValue(_host.setting(QStringLiteral("showFocusPause")));
            return v;
        }
        return v;
    }
    if (g == QLatin1String("action")) {
        const Json data = _host.focusData();
        // dAction may be an object or its JSON text; if it is missing, the name is read as a null
        // value.
        if (name == QLatin1String("name"))
            return textOrNull(objectOf(data.value("dAction", Json())).value("name", Json()));
        if (name == QLatin1String("style")) {
            const LayoutValue &which = argument(v, 2);
            const QString w = which.isText() ? which.text() : QString();
            const Json colour = objectOf(data.value("style", Json())).value("color", Json());
            if (w == QLatin1String("color"))
                return textOrNull(colour);
            if (w == QLatin1String("foregroundColor")) {
                const LayoutValue text = textOrNull(colour);
                const QColor c = colourOfText(text, "the focus mode's colour");
                // Colours up to luminance 0.8 are returned as written. A brighter one keeps its
                // hue, saturation and alpha but gets lightness 0.5, so white becomes a middle
                // grey. A missing colour has already failed in colourOfText.
                if (relativeLuminance(c) <= 0.8)
                    return text;
                QColor darker = QColor::fromHslF(c.hslHueF(), c.hslSaturationF(), 0.5, c.alphaF());
                return LayoutValue(QStringLiteral("#") + BetterColorExtension::toHex(darker));
            }
            return v;
        }
        return v;
    }
    if (g == QLatin1String("icon")) {
        // Any other font gives the fallback icon, and its code is not even read.
        if (name != QLatin1String("MaterialIcons"))
            return LayoutValue(LayoutIcon{QStringLiteral("MaterialIcons"), kQuestionMark});
        const LayoutValue &code = argument(v, 2);
        bool ok = false;
        uint point = 0;
        // "0xe5cd" and "58829" name the same icon. A code given as a bare number leaves ok false
        // and fails below, as does one beyond the last Unicode code point.
        if (code.isText()) {
            const QString text = code.text().trimmed();
            point = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? text.mid(2).toUInt(&ok, 16)
                                                                               : text.toUInt(&ok, 10);
        }
        if (!ok || point > 0x10FFFF)
            fail(QStringLiteral("an icon code must be an integer in text"));
        return LayoutValue(LayoutIcon{QStringLiteral("MaterialIcons"), point});
    }
    if (g == QLatin1String("event")) {
        // The count is a text, so equals has to compare it with "0", not with the integer 0.
        if (name == QLatin1String("remainTask"))
            return LayoutValue(QString::number(_host.remainingTodoCount()));
        return v;
    }
    return v;
}

LayoutValue LayoutReferences::tools(const LayoutValue &v) const {
    // Safe to index directly because reference has already demanded a second element.
    const LayoutValue &nameValue = v.list()[1];
    const QString name = nameValue.isText() ? nameValue.text() : QString();
    if (name == QLatin1String("blendWithBackground")) {
        const QColor colour = colourOfText(resolved(argument(v, 2)), "the colour of blendWithBackground");
        const LayoutValue &ratio = argument(v, 3);
        const QColor background = colourOfText(resolved(argument(v, 4)), "the background of blendWithBackground");
        // The ratio is taken as written, not resolved like the two colours, and an integer such as
        // 1 is refused.
        if (!ratio.isReal())
            fail(QStringLiteral("the ratio of blendWithBackground must be a number with a fraction"));
        return LayoutValue(BetterColorExtension::blendWithBackground(colour, background, ratio.real()));
    }
    if (name == QLatin1String("random")) {
        // The list is itself read as a possible reference first, so one that starts with a group
        // name such as "res" is not treated as a list of choices.
        const LayoutValue list = resolved(argument(v, 2));
        if (!list.isList() || list.size() == 0)
            fail(QStringLiteral("random needs a list with elements"));
        const int index = int(QRandomGenerator::global()->bounded(quint32(list.size())));
        // Only the drawn element is resolved here, and each resolving draws anew.
        return resolved(list.at(index));
    }
    if (name == QLatin1String("equals")) {
        argument(v, 5); // both branches must be there
        const LayoutValue a = resolved(argument(v, 2));
        const LayoutValue b = resolved(argument(v, 3));
        // The comparison is made once, at resolving; the result does not change by itself when a
        // variable does.
        const LayoutValue &chosen = layoutEquals(a, b) ? argument(v, 4) : argument(v, 5);
        // Two steps, so a branch like ["setting", "x"] whose stored value is again a reference
        // ends at what that one stands for.
        return resolved(resolved(chosen));
    }
    if (name == QLatin1String("sp") || name == QLatin1String("osp")) {
        const LayoutValue &x = argument(v, 2);
        bool ok = false;
        // Only a number written as text is accepted; a bare number leaves ok false.
        const double number = x.isText() ? x.text().trimmed().toDouble(&ok) : 0;
        if (!ok)
            fail(QStringLiteral("%1 needs a text holding a number").arg(name));
        const double size = screenSizeOf(number, _host.screenSize(), _host.devicePixelRatio());
        // sp never goes below 12, while osp keeps a small size such as 7.4. Written as a negated
        // comparison so that a NaN size also gives 12.
        if (name == QLatin1String("sp") && !(size >= 12))
            return LayoutValue(qint64(12));
        return LayoutValue(size);
    }
    if (name == QLatin1String("withOpacity")) {
        QColor colour = colourOfText(resolved(argument(v, 2)), "the colour of withOpacity");
        const LayoutValue opacity = resolved(argument(v, 3));
        if (!opacity.isReal())
            fail(QStringLiteral("the opacity of withOpacity must be a number with a fraction"));
        // Replaces the colour's own alpha instead of multiplying it: 0.5 gives 127.5, rounded to
        // 128, and 1.5 is held at 255.
        colour.setAlpha(std::clamp(int(std::lround(opacity.real() * 255)), 0, 255));
        return LayoutValue(BetterColorExtension::toHex(colour));
    }
    // An unknown tool leaves its list in place.
    return v;
}
