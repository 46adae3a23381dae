#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

#include "utils/safe_extractor.h"

// Export and import of the box store as one ".vkx" file (a ZIP archive of
// the store's folder: the data file under its own name, every month folder
// with its attachments under its relative path).
//
// The export packs a consistent snapshot of the open store (taken by SQLite
// from a read transaction, never the live file mid-write) with the month
// folders, in a private folder beside the target, and moves the finished
// file (mode 0600) into place.
//
// The import never touches the live store until the archive has been
// unpacked by the safe extractor into a fresh folder and its data file has
// opened and checked as a store of this app. Only then is the live store
// closed; every live file the archive replaces is set aside, the new files
// are moved in, and the store is opened again. Any failure in between puts
// the old files back and reopens the old store. Files the archive does not
// hold stay where they are.
class BoxDataTransfer {
public:
    // OverLimit: the archive is past one of the import's limits (`limit`).
    enum class Status { Ok, Cancelled, WrongFormat, Failed, OverLimit };
    struct Outcome {
        Status status = Status::Failed;
        QString error; // for the log
        QString path;  // the archive written
        SafeExtractor::Limit limit = SafeExtractor::Limit::None;
        bool ok() const { return status == Status::Ok; }
    };

    // "tarvo_box_database_" + local yyyyMMddHHmmss + ".vkx".
    static QString exportFileName(const QDateTime &localTime);

    // Writes the archive of the store folder `root` to `target` (replacing
    // it). Safe on a worker thread: it reads the store through its own
    // connection.
    static Outcome writeArchive(const QString &root, const QString &target);
    // The same on a worker thread.
    static QCoro::Task<Outcome> writeArchiveInBackground(QString root, QString target);

    // Replaces the live store's files by the archive's (see above); the app's
    // store is open again when it completes, the new one or the old one.
    static QCoro::Task<Outcome> importArchive(QString archivePath, SafeExtractor::Limits limits = defaultLimits());
    // The import's limits: far above what the store of a real user holds
    // (see the README's list of limits).
    static SafeExtractor::Limits defaultLimits();
    // What the user reads when an import is refused or fails.
    static QString messageFor(const Outcome &outcome, const SafeExtractor::Limits &limits = defaultLimits());

    // Removes the staging folders that an import which ended before its
    // cleanup (the app closed or stopped mid-import) left beside the store
    // folder `root`. The start-up calls it, off the UI thread.
    static void removeLeftovers(const QString &root);

    // The flows of the two settings rows and the export operation.
    static void exportRow();
    static void importRow();
    static QCoro::Task<bool> exportBoxData();
    static QCoro::Task<> importFlow();

    // The pickers (a folder for the export, a file for the import); ""
    // when cancelled. Tests replace them.
    using Picker = std::function<QCoro::Task<QString>()>;
    static void setPickers(Picker folder, Picker file);
    // The import's file picker; "" when cancelled.
    static QCoro::Task<QString> pickImportFile();
};
