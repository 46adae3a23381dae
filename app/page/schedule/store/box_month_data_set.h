#pragma once

#include <QDateTime>
#include <QString>

// The attachment folders of one month under the box root: "yyyy-MM/" with
// "image/" and "file/" inside.
class BoxMonthDataSet {
public:
    explicit BoxMonthDataSet(QDateTime dateTime) : dateTime(std::move(dateTime)) {}

    QDateTime dateTime;

    // The month folder, ending with "/".
    QString monthPath() const;
    QString imagePath() const { return monthPath() + QStringLiteral("image/"); }
    QString filePath() const { return monthPath() + QStringLiteral("file/"); }
    // Creates the three folders where missing.
    void init() const;
};
