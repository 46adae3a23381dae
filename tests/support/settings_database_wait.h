#pragma once

// Settings are written on the settings database's worker thread; a test that
// reads the file through the UI thread's connection after writes it did not
// wait for (Settings::setValue, a page storing what it shows) first waits
// for every job handed to the worker so far.

#include "utils/database_helper.h"
#include "wait_for.h"

namespace Tests {

inline void settleSettingsDatabase() {
    auto nothing = [](SqliteDatabase &) {};
    Tests::waitFor(DatabaseHelper::onWorker(nothing));
}

// Runs `script` on the worker's connection (its pragmas are that
// connection's own).
inline void runOnSettingsWorker(const std::string &script) {
    auto run = [script](SqliteDatabase &db) { db.executeScript(script); };
    Tests::waitFor(DatabaseHelper::onWorker(run));
}

} // namespace Tests
