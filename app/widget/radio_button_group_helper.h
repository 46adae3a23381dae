#pragma once

#include <QList>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The selection rule of RadioButtonGroup: single choice gives the tapped
// index alone (also when it is already selected); multiple choice toggles
// the index in a copy of the selection (appended at the end when added).
class RadioButtonGroupHelper : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    static QList<int> nextSelection(const QList<int> &selected, int index, bool isMultiSelect);
    Q_INVOKABLE static QVariantList next(const QVariantList &selected, int index, bool isMultiSelect);
};
