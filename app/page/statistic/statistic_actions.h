#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>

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
// from the store; they are picked out on the thread pool and the sheet
// opens when they are ready, so the UI thread never walks the whole list.
void showFocusModeRecords(const QString &modeUuid, std::shared_ptr<const StatisticSnapshot> records);
// The indexes of the records whose data text holds `needle`, in order
// (any thread; slices of the list are searched side by side).
QList<int> recordsHolding(const StatisticSnapshot &records, const QByteArray &needle);
// The record's own sheet.
void showRecord(const BoxData &record);
// The editor of a focus record entered by hand, ending at `when`.
void createRecord(const QDateTime &when);

} // namespace StatisticActions
