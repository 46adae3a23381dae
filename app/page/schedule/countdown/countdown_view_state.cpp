#include "countdown_view_state.h"

#include <QCryptographicHash>

#include "global.h"
#include "page/scene/focus/focus_json.h"
#include "page/schedule/helpers/schedule_envelope.h"
#include "page/schedule/helpers/schedule_reload.h"
#include "utils/settings.h"

namespace {
QVariantList toVariantList(const QList<BoxData> &items) { return ScheduleEnvelope::toList(items); }
} // namespace

CountdownViewState::CountdownViewState(QObject *parent) : QObject(parent) {
    if (Settings *settings = Global::instance()->settings())
        _showDone = settings->get(QStringLiteral("countdownShowDone")) == QLatin1String("true");
}

void CountdownViewState::toggleShowDone() {
    _showDone = !_showDone;
    if (Settings *settings = Global::instance()->settings())
        settings->setValue(QStringLiteral("countdownShowDone"), _showDone ? QStringLiteral("true") : QStringLiteral("false"));
    Q_EMIT showDoneChanged();
}

void CountdownViewState::publish(const ScheduleLists &lists) {
    publishMaps(toVariantList(lists.countdownShow), toVariantList(lists.countdownHide));
}

void CountdownViewState::publishMaps(QVariantList show, QVariantList hide) {
    _show = std::move(show);
    _hide = std::move(hide);
    Q_EMIT listsChanged();
}

QString CountdownViewState::rowKey(const QVariantMap &boxData) {
    const QByteArray joined = (boxData.value(QStringLiteral("uuid")).toString() +
                               boxData.value(QStringLiteral("data")).toString() +
                               boxData.value(QStringLiteral("metadata")).toString())
                                  .toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(joined, QCryptographicHash::Sha1).toHex());
}
