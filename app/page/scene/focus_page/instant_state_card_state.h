#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "page/scene/focus/focus_timeline.h"

// What the instant-state card shows of the running focus: today's date, the
// focus mode's name and one row per timeline entry with its length. Every
// change of the focus state (and of whether a focus runs) emits changed(),
// so the card is rebuilt, and "now" is read at each rebuild.
class InstantStateCardState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    // [{label, duration, isFinish, thought}] in timeline order.
    Q_PROPERTY(QVariantList entries READ entries NOTIFY changed)
public:
    struct Entry {
        QString label;    // "专注", "休息", "暂停", "完成" looked up; "" for other types
        QString duration; // "25分"; "" for a finish entry and an unmeasurable last entry
        bool isFinish = false;
        QString thought;  // the note of the entry, "" when none
        bool operator==(const Entry &) const = default;
    };

    explicit InstantStateCardState(QObject *parent = nullptr);

    QString dateText() const;
    QString name() const;
    QVariantList entries() const;

    // The rows of a timeline. The last entry is measured up to `nowMs` while
    // a focus runs; after the end (or before the start) it shows no length
    // unless it is the finish entry.
    static QList<Entry> entriesOf(const FocusTimeline &timeline, bool isFocusing, qint64 nowMs);

Q_SIGNALS:
    void changed();
};
