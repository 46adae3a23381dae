#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QHash>
#include <optional>
#include <qcoro/qcorotask.h>

#include "page/schedule/store/box_data.h"

// The account's one cloud backup of the box items, the file "box_full" of
// the sync endpoints: gzip text of a JSON array with one
// {"time_offset", "file", "key", "value"} per item, "value" being the
// item's JSON as text. The backup sheet, the reminder card and the weekly
// check all read and write it through here.
namespace CloudBackup {

// An overview of an item list: how many items, how many per type (types in
// first-seen order) and the latest change time per type.
struct Metadata {
    int count = 0;
    QStringList types;                 // first-seen order
    QHash<QString, int> typeCount;     // type -> items
    QHash<QString, qint64> typeLastChangeTime; // type -> latest changeTime, epoch ms

    // The meaning of `count` on the cloud side of the backup sheet.
    static constexpr int kLoading = -1;  // the download has not completed
    static constexpr int kNoBackup = -2; // the account has no backup
};

Metadata getMetadata(const QList<BoxData> &items);

// The backup's JSON array text; each time offset is now (the Clock, read
// anew per item) minus the item's change time.
QString buildContent(const QList<BoxData> &items);

// The most a backup may hold once unpacked: far more than the items of a
// real account take, so only a crafted or broken backup reaches it, and its
// unpacking stops there instead of filling memory.
constexpr qint64 kMaxContentBytes = 128LL * 1024 * 1024;

// Reads the items of a backup's gzip text, each with id 0. Only "value" is
// read. None when the text is not gzip text, not a JSON array, or an
// element's "value" is not the text of a JSON object (nothing is kept of a
// backup that does not read whole), or when it unpacks to more than
// `maxBytes`.
std::optional<QList<BoxData>> pullBackup(const QString &content, qint64 maxBytes = kMaxContentBytes);

// The result of downloading the backup.
struct Download {
    enum Kind { Failed, NoBackup, Items, Unreadable };
    Kind kind = Failed;
    QList<BoxData> items;
    // Unreadable because it unpacks to more than kMaxContentBytes.
    bool tooLarge = false;
};
// Reads a backup's gzip text as download() does (safe on any thread).
Download readContent(const QString &content, qint64 maxBytes = kMaxContentBytes);
// Downloads the backup and reads it on a worker thread, so a large or
// hostile backup never holds up the UI. A reply whose message is not "ok"
// toasts "加载云端备份失败" (a failed request was already shown by the API
// client).
QCoro::Task<Download> download();

// Uploads the backup of `items`; toasts "已备份到云端" and returns true when
// the server stored it.
QCoro::Task<bool> upload(QList<BoxData> items);

// Stores now (epoch ms) as the time of the last complete backup, which the
// me page's reminder card counts from.
void noteCompleteBackup();

} // namespace CloudBackup
