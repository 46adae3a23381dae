#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "page/schedule/store/box_data.h"
#include "statistic_records.h"

// What the statistics cards open: record lists, a record's sheet and the
// editor of a record entered by hand.
namespace StatisticActions {

// The list sheet of the records with these uuids (soft-deleted ones left
// out), in the given order, under `title`.
void showRecordList(const QStringList &uuids, const QString &title);
// The records among `records` whose data names the focus mode `modeUuid`,
// when exactly one live focus mode has that uuid; nothing otherwise. The
// records come from the page's loaded list, so the tap reads no records
// from the store.
void showFocusModeRecords(const QString &modeUuid, const QList<StatisticRecord> &records);
// The record's own sheet.
void showRecord(const BoxData &record);
// The editor of a focus record entered by hand, ending at `when`.
void createRecord(const QDateTime &when);

} // namespace StatisticActions
