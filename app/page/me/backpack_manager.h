#pragma once

#include <QObject>

// Holder of the reward-item catalogue (Global::backpackManager). Created
// empty; the online configuration fills the catalogue.
class BackpackManager : public QObject {
    Q_OBJECT
public:
    explicit BackpackManager(QObject *parent = nullptr) : QObject(parent) {}
};
