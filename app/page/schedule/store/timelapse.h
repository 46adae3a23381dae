#pragma once

#include <QString>
#include <QStringList>

// A span of time that items can belong to. Declared by the store's model and
// kept when found; nothing in this program creates one.
struct Timelapse {
    qint64 id = 0;
    QString uuid;
    QString title;
    QString data;
    QStringList belongTimelapseId;
    // Epoch milliseconds.
    qint64 startTime = 0;
    qint64 endTime = 0;
    qint64 changeTime = 0;

    bool operator==(const Timelapse &) const = default;
};
