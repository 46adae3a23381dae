#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

// The state of a currency chip (ItemCounterWidget): the kind's icon, colour
// and item, and the user's count of that item, read once when the chip
// starts. Kind 1: the bulbs (item 17), only while signed in; kind 2: item 1,
// asked whether or not somebody is signed in; any other kind asks nothing
// and keeps its loading look.
class ItemCounterState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int type READ type WRITE setType NOTIFY kindChanged)
    Q_PROPERTY(QString icon READ icon NOTIFY kindChanged)
    Q_PROPERTY(QColor color READ color NOTIFY kindChanged)
    Q_PROPERTY(int itemId READ itemId NOTIFY kindChanged)
    Q_PROPERTY(qint64 count READ count NOTIFY countChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY countChanged)
    // "-" while loading or without a count, else the number.
    Q_PROPERTY(QString countText READ countText NOTIFY countChanged)
public:
    explicit ItemCounterState(QObject *parent = nullptr);

    int type() const { return _type; }
    void setType(int type);
    QString icon() const;
    QColor color() const;
    int itemId() const;
    qint64 count() const { return _count; }
    bool isLoading() const { return _isLoading; }
    QString countText() const;

    // Asks for the count (once per chip).
    Q_INVOKABLE void start();

Q_SIGNALS:
    void kindChanged();
    void countChanged();

private:
    QCoro::Task<> load(int itemId);

    int _type = 1;
    qint64 _count = -1;
    bool _isLoading = true;
    bool _started = false;
};
