#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

// One reactive variable of a layout theme (["timer", "remainTime"],
// ["system", "batteryLevel"], ["motto"], ...): a text or an integer that the
// engine keeps current. Setting the value it already has tells nobody, so
// the views that read it wake only on a real change.
class LayoutVariable : public QObject {
    Q_OBJECT
public:
    LayoutVariable(QString group, QString name, QVariant value, QObject *parent = nullptr);

    const QString &group() const { return _group; }
    const QString &name() const { return _name; }
    const QVariant &value() const { return _value; }
    // True when the value changed (and `changed` was emitted).
    bool set(const QVariant &value);

Q_SIGNALS:
    void changed();

private:
    QString _group;
    QString _name;
    QVariant _value;
};

// The variables one build of a view read: the view follows exactly these
// until its next build.
class LayoutReads {
public:
    void add(LayoutVariable *variable) {
        if (!_variables.contains(variable))
            _variables.append(variable);
    }
    const QList<LayoutVariable *> &variables() const { return _variables; }
    bool isEmpty() const { return _variables.isEmpty(); }
    void clear() { _variables.clear(); }

private:
    QList<LayoutVariable *> _variables;
};
