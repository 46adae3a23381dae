#include "focus_bubble.h"
#include "page/scene/focus/focus_state_keys.h"

#include <cmath>

#include "page/scene/focus/focus_state.h"
#include "global.h"
#include "home_routes.h"
#include "localization/better_localization.h"
#include "packages/better_useful_extensions/useful_extensions.h"
#include "utils/clock.h"
#include "utils/format_helper.h"
#include "utils/observable_map.h"

namespace {

QVariantMap mapOf(const QString &key) { return FocusState::instance()->data()->value(key).toMap(); }

} // namespace

FocusBubble::FocusBubble(QObject *parent) : QObject(parent) {
    FocusState *state = FocusState::instance();
    connect(state->data(), &ObservableMap::revisionChanged, this, &FocusBubble::changed);
    // FocusState's flags are Global's: one signal source.
    connect(Global::instance(), &Global::isFocusingMinimizingChanged, this, &FocusBubble::changed);
}

bool FocusBubble::active() const {
    return Global::instance()->isFocusingMinimizing();
}

double FocusBubble::luminance(const QColor &color) {
    auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

QColor FocusBubble::readableColor(const QColor &color) {
    if (!color.isValid() || luminance(color) <= 0.8)
        return color;
    QColor hsl = color.toHsl();
    hsl.setHslF(hsl.hslHueF() < 0 ? 0 : hsl.hslHueF(), hsl.hslSaturationF(), 0.5, hsl.alphaF());
    return hsl.toRgb();
}

QColor FocusBubble::focusColor() const {
    const QString text = mapOf(QStringLiteral("style")).value(QStringLiteral("color")).toString();
    if (text.isEmpty())
        return {};
    try {
        return readableColor(BetterStringExtension::toColor(text));
    } catch (const std::exception &) {
        return {};
    }
}

QColor FocusBubble::fillColor(const QColor &cardColor) const {
    const QColor color = focusColor();
    if (!color.isValid())
        return Qt::transparent;
    return BetterColorExtension::blendWithBackground(color, cardColor, 0.1);
}

QString FocusBubble::title() const { return mapOf(FocusStateKey::dAction).value(QStringLiteral("name")).toString(); }

QString FocusBubble::subtitle() const {
    const ObservableMap *data = FocusState::instance()->data();
    if (!data->contains(FocusStateKey::isFinished) || data->value(FocusStateKey::isFinished).toBool())
        return i18n(QStringLiteral("已完成"));
    const bool pomodoro =
        mapOf(FocusStateKey::dAction).value(QStringLiteral("actionName")).toString() == QStringLiteral("番茄计时");
    const qint64 ms = data->value(pomodoro ? FocusStateKey::remainTime : FocusStateKey::pastTime).toLongLong();
    return FormatHelper::clockMillisecondToHourMinuteSecond(std::llabs(ms));
}

void FocusBubble::open() {
    // On the next turn, so the tap's own handling ends first.
    Clock::singleShot(0, this, [] {
        HomeRoutes::push(QStringLiteral("/scene/focus"), {}, HomeRoutes::Transition::plain);
    });
}
