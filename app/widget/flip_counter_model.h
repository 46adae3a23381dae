#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The cards of the flip counter BetterFlipWidget: one card per character of
// `text` (white space dropped), each with the character now shown and the
// one shown before at that position. A card's key is its position, "-" and
// its character. A changed character changes the card at its position in
// place (its key, value and previous value; the view flips it from the
// previous character); new positions add cards, lost ones remove them.
class FlipCounterModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(int count READ count NOTIFY textChanged)
public:
    enum Role { KeyRole = Qt::UserRole + 1, ValueRole, PreviousValueRole };

    explicit FlipCounterModel(QObject *parent = nullptr);

    // The characters of a value: single UTF-16 units, those that are empty
    // after trimming dropped.
    static QStringList splitValue(const QString &text);
    static QString cardKey(int position, const QString &value) {
        return QString::number(position) + QLatin1Char('-') + value;
    }

    QString text() const { return _text; }
    void setText(const QString &text);
    int count() const { return int(_chars.size()); }
    QStringList previousChars() const { return _previousChars; }
    // Key of the card at `row` (tests and views).
    Q_INVOKABLE QString keyAt(int row) const;
    Q_INVOKABLE QString previousAt(int row) const { return _previousChars.value(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void textChanged();

private:
    QString _text;
    QStringList _chars;
    QStringList _previousChars;
    bool _initialised = false;
};
