#pragma once

#include <QObject>
#include <QString>

#include "tarvo_plugins_export.h"

// Base of every service a platform plug-in offers to the app. A service
// always exists once its plug-in registered; `available()` tells whether the
// capability really works on this machine (a null form answers false and
// does nothing).
class TARVO_PLUGINS_EXPORT PlatformService : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(bool available READ available NOTIFY availableChanged)
public:
    explicit PlatformService(QString name, QObject *parent = nullptr);
    ~PlatformService() override;

    QString name() const { return _name; }
    virtual bool available() const { return _available; }

Q_SIGNALS:
    void availableChanged();

protected:
    void setAvailable(bool available);

private:
    QString _name;
    bool _available = false;
};
