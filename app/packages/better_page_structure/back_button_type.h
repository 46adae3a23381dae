#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The kind of back button a page frame draws. The kind decides the label
// (and a chevron for Back), never what the button does.
namespace BackButtonType {
Q_NAMESPACE
QML_ELEMENT
enum Value { None, Back, Cancel, Done };
Q_ENUM_NS(Value)

// "BackButtonType." followed by the lower-case name ("BackButtonType.back").
QString toString(Value value);
} // namespace BackButtonType
