#pragma once

#include <QStringList>

#include "platform_service.h"

// The kinds of network connection the machine has now, most important first:
// "wifi", "ethernet", "mobile", "bluetooth", "other", or the single "none"
// when it is offline. The base class is the null form for machines that
// cannot tell: it reports "other" (assume a connection), never changes and
// reports itself unavailable.
class TARVO_PLUGINS_EXPORT ConnectivityService : public PlatformService {
    Q_OBJECT
public:
    explicit ConnectivityService(QString name = QStringLiteral("connectivity"), QObject *parent = nullptr)
        : PlatformService(std::move(name), parent) {}

    virtual QStringList connectionKinds() const { return {QStringLiteral("other")}; }

Q_SIGNALS:
    void connectivityChanged(const QStringList &kinds);
};
