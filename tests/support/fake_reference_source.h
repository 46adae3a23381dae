/*
 * Answers reference lookups from a public hash that a test fills, so text with reference chips can
 * be exercised on known items. A lookup hands out a copy, while a toggle changes the stored entry,
 * so a later lookup sees the new state.
 */
#pragma once

#include <QHash>
#include <QStringList>

#include "widget/better_text_span.h"

// Box items for reference chips without the item store; installs itself
// for its lifetime. Records chip taps and answers the insert card's chooser.
class FakeReferenceSource : public BoxReferenceSource {
public:
    FakeReferenceSource() { BoxReferenceSource::setInstance(this); }
    ~FakeReferenceSource() override {
        // Another source may have taken the slot since; clearing it without this check would
        // uninstall that one.
        if (BoxReferenceSource::instance() == this)
            BoxReferenceSource::setInstance(nullptr);
    }
    std::optional<ReferencedItem> lookup(const QString &uuid) const override {
        auto it = items.find(uuid);
        if (it == items.end())
            return std::nullopt;
        return *it;
    }
    void toggleTodo(const QString &uuid) override {
        // Noted before the search, so a tap on an unknown uuid is still recorded although no item
        // changes.
        toggled << uuid;
        auto it = items.find(uuid);
        if (it != items.end())
            it->todoDone = !it->todoDone;
    }
    void open(const QString &uuid) override { opened << uuid; }
    void choose(std::function<void(const QStringList &)> done) override { done(chosen); }

    // The returned reference points into the hash, and a later insert may move its entries: adjust
    // the fields before adding the next item.
    ReferencedItem &addTodo(const QString &uuid, const QString &content, bool done = false) {
        items.insert(uuid, ReferencedItem{uuid, QStringLiteral("todo"), {}, content, done, {}, {}});
        return items[uuid];
    }
    ReferencedItem &addItem(const QString &uuid, const QString &type, const QString &description, const QString &icon,
                            const QColor &color) {
        // An item already stored under this uuid is replaced.
        items.insert(uuid, ReferencedItem{uuid, type, description, {}, false, icon, color});
        return items[uuid];
    }

    QHash<QString, ReferencedItem> items;
    QStringList toggled;
    QStringList opened;
    QStringList chosen;
};
