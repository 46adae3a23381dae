/*
 * Works out what the floating window shows from the process focus state and turns its controls
 * into calls of the actions handed in. Nothing about the focus is cached: getters read the state
 * anew, and each revision of the state map emits changed() so that QML asks again. The layout
 * choice is kept here as well as in the settings, and colour helpers keep pale theme colours
 * visible.
 */
#include "floating_focus_widget_state.h"
#include "page/scene/focus/focus_state_keys.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "global.h"
#include "localization/better_localization.h"
#include "page/scene/focus/focus_controller.h"
#include "page/scene/focus/focus_mode.h"
#include "page/scene/focus/focus_state.h"
#include "page/scene/focus_page/focus_page_log.h"
#include "utils/format_helper.h"
#include "utils/observable_map.h"
#include "utils/settings.h"

namespace {
const QString kSmallSetting = QStringLiteral("useSmallerFocusFloatingWindow");

QVariant dataValue(const QString &key) { return FocusState::instance()->data()->value(key); }
QString actionNameOfFocus() {
    return dataValue(FocusStateKey::dAction).toMap().value(QStringLiteral("actionName")).toString();
}
} // namespace

FloatingFocusWidgetState::FloatingFocusWidgetState(const QColor &color, Actions actions, QObject *parent)
    : QObject(parent), _color(color), _actions(std::move(actions)),
      _small(Global::instance()->settings()->get(kSmallSetting) == QLatin1String("true")) {
    connect(FocusState::instance()->data(), &ObservableMap::revisionChanged, this, &FloatingFocusWidgetState::changed);
}

double FloatingFocusWidgetState::relativeLuminance(const QColor &color) {
    // Undoes the sRGB gamma of one channel, with a straight line near black and a power curve
    // above, before the channels are weighted. White gives 0.2126 + 0.7152 + 0.0722 = 1, black
    // gives 0.
    auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

QColor FloatingFocusWidgetState::displayColorFor(const QColor &color) {
    if (relativeLuminance(color) <= 0.8)
        return color;
    const QColor hsl = color.toHsl();
    // Hue, saturation and alpha are kept. White has no saturation, so it becomes a mid grey.
    return QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), 0.5, hsl.alphaF());
}

void FloatingFocusWidgetState::setHover(bool hover) {
    if (_hover == hover)
        return;
    _hover = hover;
    Q_EMIT hoverChanged();
}

void FloatingFocusWidgetState::setSmall(bool small) {
    // The setting and _small are both updated before the window action runs, so an action that
    // reads either one sees the new layout. The action runs even when the layout stays the same.
    Global::instance()->settings()->setValue(kSmallSetting, small ? QStringLiteral("true") : QStringLiteral("false"));
    if (_small != small) {
        _small = small;
        Q_EMIT smallChanged();
    }
    run(_actions.onApplyWindowConfig);
}

QString FloatingFocusWidgetState::name() const {
    return dataValue(FocusStateKey::dAction).toMap().value(QStringLiteral("name")).toString();
}

bool FloatingFocusWidgetState::isFinished() const { return dataValue(FocusStateKey::isFinished).toBool(); }
bool FloatingFocusWidgetState::isPaused() const {
    return dataValue(FocusStateKey::nowType).toString() == QLatin1String("pause");
}
bool FloatingFocusWidgetState::isPomodoro() const { return actionNameOfFocus() == FocusKind::pomodoro; }
bool FloatingFocusWidgetState::isCountUp() const { return actionNameOfFocus() == FocusKind::countUp; }

QString FloatingFocusWidgetState::clockText() const {
    if (isFinished())
        return _small ? QStringLiteral("专注") + i18n(QStringLiteral("已完成")) : i18n(QStringLiteral("已完成"));
    // A pomodoro counts down, other kinds count up. The sign is dropped below, so a remaining time
    // of -5000 reads like 5000.
    const qint64 ms = isPomodoro() ? dataValue(FocusStateKey::remainTime).toLongLong()
                                   : dataValue(FocusStateKey::pastTime).toLongLong();
    return FormatHelper::clockMillisecondToHourMinuteSecond(std::llabs(ms));
}

double FloatingFocusWidgetState::progress() const {
    if (!isPomodoro())
        return 0;
    // The total may be zero or less, which would make the division meaningless; such a period
    // counts as not begun. With 600000 past of 1500000 the result is 0.4. It can exceed 1 in a
    // period that overruns, so the drawing getters clamp it.
    const qint64 total = FocusController::getNowTypeTotalTime();
    if (total <= 0)
        return 0;
    return double(dataValue(FocusStateKey::pastTime).toLongLong()) / double(total);
}

double FloatingFocusWidgetState::ringProgress() const {
    if (isFinished())
        return 1;
    return std::clamp(progress(), 0.0, 1.0);
}

double FloatingFocusWidgetState::fillFraction() const {
    if (isPaused() || !isPomodoro())
        return 0;
    return std::clamp(progress(), 0.0, 1.0);
}

// The thresholds are shares of the width: at a progress of 0.4 the fill lies under the left icon
// but not yet under the right ones.
bool FloatingFocusWidgetState::leftIconOnFill() const { return !isPaused() && !isCountUp() && progress() > 0.1; }
bool FloatingFocusWidgetState::rightIconsOnFill() const { return !isPaused() && !isCountUp() && progress() > 0.9; }

void FloatingFocusWidgetState::run(const std::function<void()> &action) {
    if (!action)
        return;
    // An exception stops here instead of travelling into QML's call, and a caller that runs
    // several actions still reaches the next one.
    try {
        action();
    } catch (const std::exception &e) {
        qCWarning(lcFocusPage, "floating window action failed: %s", e.what());
    }
}

void FloatingFocusWidgetState::shrink() { setSmall(true); }
void FloatingFocusWidgetState::grow() { setSmall(false); }
void FloatingFocusWidgetState::returnToFull() { run(_actions.onToggleFloating); }

void FloatingFocusWidgetState::tapMain() {
    if (isFinished())
        run(_actions.onToggleFloating);
    else
        run(_actions.onTogglePause);
}

void FloatingFocusWidgetState::longPressMain() {
    // Read before the first action runs, as that action could change the focus state this depends
    // on.
    const bool finished = isFinished();
    run(_actions.onToggleFloating);
    if (!finished)
        run(_actions.onExitFocus);
}

void FloatingFocusWidgetState::record() { run(_actions.onRecord); }
void FloatingFocusWidgetState::togglePause() { run(_actions.onTogglePause); }
