/*
 * Derives a slot from the local hour and writes its colour, or the user's fixed one, to Global. A
 * full update also sets the greeting and asks for a toast if the slot differs from the one kept in
 * Global::currentTimeType. After start has set the colour, a one-shot timer waits for the next
 * full hour and then hands over to an hourly timer.
 */
#include "dynamic_color.h"

#include <QDateTime>
#include <QJSEngine>
#include <QQmlEngine>

#include "global.h"
#include "localization/better_localization.h"
#include "packages/better_useful_extensions/useful_extensions.h"
#include "utils/clock.h"
#include "utils/settings.h"

namespace {

constexpr qint64 kHourMs = 3'600'000;

} // namespace

DynamicColor::DynamicColor(QObject *parent) : QObject(parent) {}

DynamicColor *DynamicColor::instance() {
    static DynamicColor *color = new DynamicColor();
    return color;
}

DynamicColor *DynamicColor::create(QQmlEngine *, QJSEngine *) {
    DynamicColor *color = instance();
    // The engine would otherwise own the object and could delete it while C++ code still uses the
    // same instance.
    QJSEngine::setObjectOwnership(color, QJSEngine::CppOwnership);
    return color;
}

const QList<DynamicColor::Slot> &DynamicColor::slotTable() {
    // The rows cover 0 to 23 without gap or overlap. Their positions matter too: update treats row
    // 1 specially and stores the row index in Global.
    static const QList<Slot> table = {
        {0, 3, QColor(0xFF3F51B5), QStringLiteral("深夜..."), QStringLiteral("深夜了，早点休息哦～")},
        {4, 5, QColor(0xFFFFC107), QStringLiteral("新的一天将要来到.."), QStringLiteral("早...啊...")},
        {6, 8, QColor(0xFFFF9800), QStringLiteral("早上好～"), QStringLiteral("早上好哦～")},
        {9, 11, QColor(0xFF03A9F4), QStringLiteral("上午好～"), QStringLiteral("上午的时光～")},
        {12, 13, QColor(0xFF2196F3), QStringLiteral("中午好～"), QStringLiteral("记得按时吃午饭哦～")},
        {14, 16, QColor(0xFF2196F3), QStringLiteral("下午好～"), QStringLiteral("下午继续加油哦～")},
        {17, 18, QColor(0xFFFF9800), QStringLiteral("傍晚时分..."), QStringLiteral("不要忘记吃晚饭哦～")},
        {19, 21, QColor(0xFF9C27B0), QStringLiteral("晚上好～"), QStringLiteral("晚上也要精力满满哦～")},
        {22, 23, QColor(0xFF673AB7), QStringLiteral("晚上好～"), QStringLiteral("不早了，适度放松也很重要哦～")},
    };
    return table;
}

int DynamicColor::slotOfHour(int hour) {
    const QList<Slot> &table = slotTable();
    for (int i = 0; i < table.size(); ++i)
        if (hour >= table[i].firstHour && hour <= table[i].lastHour)
            return i;
    // Hour 13 matches the row 12 to 13 and gives 4; an hour outside 0 to 23 ends here as slot 0.
    return 0;
}

qint64 DynamicColor::msToNextFullHour(qint64 nowMs) {
    const QTime time = QDateTime::fromMSecsSinceEpoch(nowMs).time();
    // At 10:59:30.250 this is 3,570,250 ms, which leaves 29,750 ms. Exactly on the hour it is 0,
    // so the wait is a whole hour and never zero.
    const qint64 intoHour = qint64(time.minute()) * 60'000 + qint64(time.second()) * 1000 + time.msec();
    return kHourMs - intoHour;
}

QColor DynamicColor::fixedColor(const QString &text) {
    if (text.isEmpty())
        return {};
    try {
        return BetterStringExtension::toColor(text);
    } catch (const std::exception &) {
        // An exception from the parser becomes an invalid colour, which update takes as no fixed
        // colour.
        return {};
    }
}

void DynamicColor::start() {
    // A second start would add another pair of timers and connect retitle twice.
    if (isStarted())
        return;
    _firstHour = new ClockTimer(this);
    _firstHour->setSingleShot(true);
    _hourly = new ClockTimer(this);
    // The hourly timer starts only when the first full hour is reached, which puts its ticks on
    // full hours too.
    connect(_firstHour, &ClockTimer::timeout, this, [this] {
        onFullHour();
        _hourly->start(kHourMs);
    });
    connect(_hourly, &ClockTimer::timeout, this, &DynamicColor::onFullHour);
    _firstHour->start(msToNextFullHour(Clock::instance()->nowMs()));
    // The greeting is kept as its source text's slot and looked up again
    // whenever the language changes (a start over settings with another
    // language included), so it never stays in the language it was set in.
    connect(BetterLocalizationExtension::instance(), &BetterLocalizationExtension::languageChanged, this,
            &DynamicColor::retitle);
    // Only the colour is set here, so greeting and recorded slot stay as they are until a full
    // update.
    update(true);
}

void DynamicColor::retitle() {
    if (_titleSlot >= 0)
        Global::instance()->setLargeTitle(i18n(slotTable()[_titleSlot].greeting));
}

bool DynamicColor::isStarted() const { return _firstHour != nullptr; }

void DynamicColor::onFullHour() { update(false); }

void DynamicColor::update(bool onlyColor) {
    const int slot = slotOfHour(Clock::instance()->now().time().hour());
    const Slot &s = slotTable()[slot];
    Global *global = Global::instance();

    // A fixed colour that is no colour text leaves the accent to the hour.
    const QColor fixed = fixedColor(global->settings()->get(QStringLiteral("fixedThemeColor")));
    // A fixed colour replaces the accent only; greeting, toast text and toast colour still follow
    // the hour.
    global->setDynamicColor(fixed.isValid() ? fixed : s.color);
    if (onlyColor)
        return;

    _titleSlot = slot;
    retitle();
    // -1 means that no slot is recorded yet, so the first full update raises no toast. Going from
    // 8 to 9 o'clock changes slot 2 to 3 and raises one; at 10 the slot is still 3.
    const int previous = global->currentTimeType;
    if (slot != previous && previous != -1) {
        try {
            QString message = i18n(s.message);
            if (slot == 1)
                message += QLatin1Char('\n') + i18n(QStringLiteral("(又睡过去了zzz...)"));
            Q_EMIT slotToastRequested(message, s.color);
        } catch (...) {
            // The greeting and the slot are recorded whatever the toast did.
        }
    }
    // Written last because the comparison above needs the old value.
    global->currentTimeType = slot;
}

void initDynamicColorUpdater() { DynamicColor::instance()->start(); }
