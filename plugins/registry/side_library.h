#pragma once

#include <QLoggingCategory>
#include <QString>

#include "tarvo_plugins_export.h"

// The app's libraries that are loaded on first use (web.so, archive.so,
// media.so) sit in the data folder beside this library: the host's data
// folder, or the build's for a program that links it. They are never
// unloaded.
//
// Loads `fileName` from there and returns the address of its `symbol`;
// nullptr when the library cannot be loaded or lacks the symbol, logged
// under `category` as "<what>: ...".
TARVO_PLUGINS_EXPORT void *loadSideLibrary(const QString &fileName, const char *symbol,
                                           const QLoggingCategory &category, const char *what);
