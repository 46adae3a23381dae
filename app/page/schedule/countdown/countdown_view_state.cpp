/*
 * Keeps two lists of countdown rows and flattens them, with one switch row between, into the
 * single model the view reads. Publishing and toggling both go through updateRows(), which
 * rebuilds the whole sequence from the stored lists and the flag. The change signals follow that
 * rebuild, so a listener finds the model already up to date.
 */
#include "countdown_view_state.h"

#include <QCryptographicHash>
#include <QQmlEngine>

#include "global.h"
#include "page/schedule/helpers/schedule_envelope.h"
#include "page/schedule/helpers/schedule_reload.h"
#include "utils/settings.h"

namespace {

QVariantList mapsOf(const QList<BoxRowModel::Row> &rows) {
    QVariantList list;
    list.reserve(rows.size());
    for (const BoxRowModel::Row &row : rows)
        list.append(ScheduleEnvelope::toMap(row->item));
    return list;
}

} // namespace

CountdownViewState::CountdownViewState(QObject *parent) : QObject(parent), _rows(new BoxRowModel(this)) {
    // Pins ownership to C++, so the QML engine's garbage collector never deletes the model held
    // here by raw pointer.
    QQmlEngine::setObjectOwnership(_rows, QQmlEngine::CppOwnership);
    BoxData marker;
    marker.uuid = kSwitchRow;
    _switchRow = BoxRowModel::rowsOf({marker}).constFirst();
    // Without settings, or with any stored text other than "true", the past countdowns start
    // folded away.
    if (Settings *settings = Global::instance()->settings())
        _showDone = settings->get(QStringLiteral("countdownShowDone")) == QLatin1String("true");
    // Both lists are still empty here, so the model starts with the switch row alone.
    updateRows();
}

QVariantList CountdownViewState::showList() const { return mapsOf(_show); }

QVariantList CountdownViewState::hideList() const { return mapsOf(_hide); }

void CountdownViewState::toggleShowDone() {
    _showDone = !_showDone;
    if (Settings *settings = Global::instance()->settings())
        settings->setValue(QStringLiteral("countdownShowDone"), _showDone ? QStringLiteral("true") : QStringLiteral("false"));
    updateRows();
    Q_EMIT showDoneChanged();
}

void CountdownViewState::publish(const ScheduleLists &lists) {
    publishRows(BoxRowModel::rowsOf(lists.countdownShow), BoxRowModel::rowsOf(lists.countdownHide));
}

void CountdownViewState::publishRows(QList<BoxRowModel::Row> show, QList<BoxRowModel::Row> hide) {
    _show = std::move(show);
    _hide = std::move(hide);
    updateRows();
    Q_EMIT listsChanged();
}

void CountdownViewState::updateRows() {
    QList<BoxRowModel::Row> rows;
    // With 3 rows ahead and 5 past, this reserves 4 places while closed and 9 while open.
    rows.reserve(_show.size() + 1 + (_showDone ? _hide.size() : 0));
    rows += _show;
    rows.append(_switchRow);
    if (_showDone)
        rows += _hide;
    _rows->setRows(std::move(rows));
}

QString CountdownViewState::rowKey(const QVariantMap &boxData) {
    const QByteArray joined = (boxData.value(QStringLiteral("uuid")).toString() +
                               boxData.value(QStringLiteral("data")).toString() +
                               boxData.value(QStringLiteral("metadata")).toString())
                                  .toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(joined, QCryptographicHash::Sha1).toHex());
}
