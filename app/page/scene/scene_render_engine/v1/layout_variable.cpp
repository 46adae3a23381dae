#include "layout_variable.h"

LayoutVariable::LayoutVariable(QString group, QString name, QVariant value, QObject *parent)
    : QObject(parent), _group(std::move(group)), _name(std::move(name)), _value(std::move(value)) {}

bool LayoutVariable::set(const QVariant &value) {
    // Integers and texts are compared by kind and value: 1 and "1" differ.
    if (_value.typeId() == value.typeId() && _value == value)
        return false;
    _value = value;
    Q_EMIT changed();
    return true;
}
