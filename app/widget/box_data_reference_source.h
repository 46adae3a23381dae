#pragma once

#include <QPointer>

#include "better_text_span.h"

class BoxData;
class BoxDataWatch;

// Item references looked up in the item store (BoxDataTool): soft-deleted
// items do not resolve; a tap on a todo chip stores the todo with the
// opposite status. Chips are told to look again after every commit.
class BoxDataReferenceSource : public BoxReferenceSource {
    Q_OBJECT
public:
    using BoxReferenceSource::BoxReferenceSource;

    std::optional<ReferencedItem> lookup(const QString &uuid) const override;
    void toggleTodo(const QString &uuid) override;

    // The one-line description of an item: a todo's "content", a focus
    // mode's or record's "name", a countdown's "name" and end date
    // ("Y-m-d"), a scene's "name" and "本地场景" (local) or "云桌"; "" for the
    // other kinds.
    static QString describe(const BoxData &item);
    // The chip's icon and colour for an item kind (unknown names: those of
    // "unknown").
    static QString typeIcon(const QString &type);
    static QColor typeColor(const QString &type);

private:
    void ensureWatch() const;
    mutable QPointer<BoxDataWatch> _watch;
};
