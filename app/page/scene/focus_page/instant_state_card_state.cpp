/*
 * Turns the shared focus state into the text and rows of a card. Nothing is cached: the
 * constructor forwards two change signals to changed(), and the getters then read FocusState and
 * the clock afresh. entries() hands the timeline, the running flag and the current time to
 * entriesOf(), which works on its arguments alone, and wraps the resulting rows in maps for QML.
 */
#include "instant_state_card_state.h"
#include "page/scene/focus/focus_state_keys.h"

#include <QDate>
#include <cmath>

#include "localization/better_localization.h"
#include "page/scene/focus/focus_state.h"
#include "utils/clock.h"
#include "utils/format_helper.h"
#include "utils/observable_map.h"

InstantStateCardState::InstantStateCardState(QObject *parent) : QObject(parent) {
    FocusState *state = FocusState::instance();
    connect(state->data(), &ObservableMap::revisionChanged, this, &InstantStateCardState::changed);
    connect(state, &FocusState::isFocusingChanged, this, &InstantStateCardState::changed);
}

QString InstantStateCardState::dateText() const {
    const QDate today = Clock::instance()->now().date();
    // Month and day are not padded with zeros, so the 7th of March 2025 reads 2025/3/7.
    return QStringLiteral("%1/%2/%3").arg(today.year()).arg(today.month()).arg(today.day());
}

QString InstantStateCardState::name() const {
    return FocusState::instance()->data()->value(FocusStateKey::dAction).toMap().value(QStringLiteral("name")).toString();
}

namespace {
QString labelOf(const QString &type) {
    if (type == QLatin1String("work"))
        return i18n(QStringLiteral("专注"));
    if (type == QLatin1String("rest"))
        return i18n(QStringLiteral("休息"));
    if (type == QLatin1String("pause"))
        return i18n(QStringLiteral("暂停"));
    if (type == QLatin1String("finish"))
        return i18n(QStringLiteral("完成"));
    return {};
}

// Rounds to the nearest minute, halves up for positive times: 89,999 ms gives 1 and 90,000 ms
// gives 2.
QString minutesText(qint64 ms) { return FormatHelper::minuteToHourMinute(int(std::llround(double(ms) / 60000.0))); }
} // namespace

QList<InstantStateCardState::Entry> InstantStateCardState::entriesOf(const FocusTimeline &timeline, bool isFocusing,
                                                                    qint64 nowMs) {
    QList<Entry> out;
    out.reserve(timeline.size());
    for (qsizetype i = 0; i < timeline.size(); ++i) {
        const FocusProcessEntry &e = timeline.at(i);
        Entry row;
        row.label = labelOf(e.type);
        row.isFinish = e.kind == FocusProcessEntry::Finish;
        const bool last = i + 1 == timeline.size();
        if (!row.isFinish) {
            // An entry stores only its start, so its length is the gap to the next start: starts
            // at 0 and 1,500,000 ms give 25 minutes.
            if (!last)
                row.duration = minutesText(timeline.at(i + 1).time - e.time);
            else if (isFocusing)
                row.duration = minutesText(nowMs - e.time);
        }
        // The type is tested before get(), which would throw on a note that is not text.
        const auto thought = e.data.find("thought");
        if (thought != e.data.end() && thought->is_string())
            row.thought = QString::fromStdString(thought->get<std::string>());
        out << row;
    }
    return out;
}

QVariantList InstantStateCardState::entries() const {
    FocusState *state = FocusState::instance();
    QVariantList list;
    for (const Entry &e : entriesOf(state->timeline(), state->isFocusing(), Clock::instance()->nowMs()))
        list << QVariantMap{{QStringLiteral("label"), e.label},
                            {QStringLiteral("duration"), e.duration},
                            {QStringLiteral("isFinish"), e.isFinish},
                            {QStringLiteral("thought"), e.thought}};
    return list;
}
