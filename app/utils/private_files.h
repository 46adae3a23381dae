#pragma once

#include <QString>

// The user's own data files (the settings database, the item store, the
// config file) are readable and writable by the user alone: each file 0600
// in a folder 0700. Files and folders made by an older build, or by a
// permissive umask, are brought to these modes when the app opens them.
namespace PrivateFiles {

// Creates `folder` (with missing parents) and gives it mode 0700; false when
// it cannot be created or its mode cannot be set.
bool makeFolderPrivate(const QString &folder);

// Gives `file` mode 0600 when it exists; with `create`, a missing file is
// created empty with that mode. False when the mode cannot be set or the
// file cannot be created.
bool makeFilePrivate(const QString &file, bool create = false);

// An SQLite file and the side files SQLite keeps beside it ("-wal", "-shm",
// "-journal"): each that exists gets 0600, and a missing database file is
// created empty with 0600, so that the side files SQLite creates later get
// the same mode (SQLite copies the database file's mode to them).
bool makeDatabasePrivate(const QString &file);

// The app's config file (QSettings' default file) and its folder; the file
// is created empty when missing, so that every later save keeps its mode.
bool makeConfigPrivate();

} // namespace PrivateFiles
