#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <optional>

// Finds the first date phrase in a Chinese text and reads it as a calendar
// day relative to a reference day: 今天, 明天, 后天, 昨天, 前天; a month and
// day with an optional year (Arabic digits or Chinese numerals); a weekday
// with an optional run of 下 (next) or 上 (last) weeks. The todo editor makes
// one when it opens and runs it on the text at every change. It keeps no
// state beyond its two fields and has no effects.
class DateTimeExtractor {
public:
    struct Result {
        QString text;   // the whole matched phrase
        QDateTime date; // local midnight of the day; null when the phrase names no representable day
    };

    // Only the reference time's year, month, day and weekday are used.
    explicit DateTimeExtractor(const QDateTime &referenceTime);

    // The first rule (in a fixed order, not by position) whose phrase occurs
    // in the text decides; nullopt when none occurs.
    std::optional<Result> extractDate(const QString &text) const;

    // Reads a numeral with units (十二 12, 一百零五 105, 一万二千 12000);
    // characters outside the numeral table are skipped. nullopt when the
    // value does not fit in 64 bits.
    std::optional<qint64> chineseToNumber(const QString &text) const;

    QDateTime referenceTime() const { return _referenceTime; }

private:
    std::optional<qint64> readNumber(const QString &text) const;
    QDateTime dayAt(qint64 year, qint64 month, qint64 day) const;

    QDateTime _referenceTime;
    QHash<QChar, int> _numeralTable;
};
