#pragma once

#include <QList>
#include <QString>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "page/schedule/store/box_data.h"

// A row of an older table that cannot be imported: a time that is not an
// integer, record data that is not JSON text, a focus-mode style that is not
// a JSON object.
class OldDataImportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Turns rows of the three older tables of the settings database into box
// items. Every item's uuid is a version-5 uuid of a prefix and the row's
// compact JSON text (columns in table order), so importing the same rows
// again, on any device, gives the same uuids.
class OldDataImport {
public:
    using Row = nlohmann::ordered_json;

    struct Table {
        const char *name;      // the old table
        const char *prefix;    // of the uuid's name
        const char *type;      // the item kind
        const char *idKey;     // metadata key holding the old row id
    };
    static const Table focusRecords;  // ActionRecord -> "focusRecord"
    static const Table todos;         // Event -> "todo"
    static const Table focusModes;    // Action (scene "AA0000001") -> "focusMode"

    // One item per row taken, in row order, each with changeTime `now`.
    // Throws OldDataImportError (or the focus-mode reader's error) for the
    // first row that cannot be imported.
    static QList<BoxData> items(const Table &table, const std::vector<Row> &rows, qint64 now);
    static QString uuidOf(const Table &table, const Row &row);
};
