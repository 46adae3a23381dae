/*
 * Derives one month's attachment paths from dateTime and creates the folders on disk.
 */
#include "box_month_data_set.h"

#include <QDir>

#include "page/schedule/store/box_database_helper.h"

QString BoxMonthDataSet::monthPath() const {
    return BoxDatabaseHelper::getBoxRootPath() + dateTime.toString(QStringLiteral("yyyy-MM")) + QLatin1Char('/');
}

void BoxMonthDataSet::init() const {
    // mkpath also makes missing parents, so the month folder needs no call of its own.
    QDir().mkpath(imagePath());
    QDir().mkpath(filePath());
}
