#include "connectivity_plugin.h"

#include <QNetworkInformation>

#include "connectivity_service.h"
#include "plugin_registry.h"

namespace {

// The connection kinds as QNetworkInformation reports them.
class ConnectivityPluginService : public ConnectivityService {
public:
    explicit ConnectivityPluginService(QNetworkInformation *info) : _info(info) {
        connect(info, &QNetworkInformation::reachabilityChanged, this, [this] { report(); });
        connect(info, &QNetworkInformation::transportMediumChanged, this, [this] { report(); });
        _last = connectionKinds();
        setAvailable(true);
    }

    QStringList connectionKinds() const override {
        return kindsFor(_info->reachability(), _info->transportMedium());
    }

    static QStringList kindsFor(QNetworkInformation::Reachability reachability,
                                QNetworkInformation::TransportMedium medium) {
        if (reachability == QNetworkInformation::Reachability::Disconnected)
            return {QStringLiteral("none")};
        switch (medium) {
        case QNetworkInformation::TransportMedium::WiFi: return {QStringLiteral("wifi")};
        case QNetworkInformation::TransportMedium::Ethernet: return {QStringLiteral("ethernet")};
        case QNetworkInformation::TransportMedium::Cellular: return {QStringLiteral("mobile")};
        case QNetworkInformation::TransportMedium::Bluetooth: return {QStringLiteral("bluetooth")};
        default: return {QStringLiteral("other")};
        }
    }

private:
    void report() {
        const QStringList kinds = connectionKinds();
        if (kinds == _last)
            return;
        _last = kinds;
        Q_EMIT connectivityChanged(kinds);
    }

    QNetworkInformation *_info;
    QStringList _last;
};

} // namespace

void RegisterConnectivityPlugin(PluginRegistrar *registrar) {
    if (QNetworkInformation::loadDefaultBackend() && QNetworkInformation::instance())
        registrar->addService(new ConnectivityPluginService(QNetworkInformation::instance()));
    else
        registrar->addService(new ConnectivityService());
}
