#pragma once

#include "widget/box_data_reference_source.h"

// Item references of rich texts, opened through the item sheets: a tap on
// a chip runs the item's first operation (or shows its info sheet), and the
// text-entry dialog's insert card picks an item of any kind.
class BoxSheetReferenceSource : public BoxDataReferenceSource {
    Q_OBJECT
public:
    using BoxDataReferenceSource::BoxDataReferenceSource;
    void open(const QString &uuid) override;
    void choose(std::function<void(const QStringList &uuids)> done) override;
};
