#pragma once

#include <QDateTime>
#include <QString>

// Date formatting by letter codes, as in "Y-m-d H:i" or "n月j日". Every
// character that is not a code is copied as it stands; "\" copies the next
// character literally. Names (weekday, month, am/pm) follow the app's
// current language.
//
// Y 4-digit year   y 2-digit year   L leap year 1/0   o ISO week year
// m month 01-12    n month 1-12     M short month name  F full month name   t days in month
// d day 01-31      j day 1-31       D short weekday     l full weekday
// N weekday 1 (Mon)-7   w weekday 0 (Sun)-6   z day of year from 0   W ISO week 01-53
// H hour 00-23     G hour 0-23      h hour 01-12        g hour 1-12
// i minute 00-59   s second 00-59   v milliseconds 000-999   u microseconds
// a am/pm          A AM/PM          U seconds since the epoch
// e zone id        T zone abbreviation   O +0800   P +08:00
class DateFormat {
public:
    static QString format(const QDateTime &dateTime, const QString &pattern);
};
