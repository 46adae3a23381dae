#include "connectivity_plugin.h"

#include <QMetaMethod>
#include <QNetworkInformation>

#include "connectivity_service.h"
#include "plugin_registry.h"

namespace {

// The connection kinds as QNetworkInformation reports them. Its back end (a
// plug-in that asks the system's network manager over D-Bus) loads when the
// service is first asked or first listened to, not when the host registers
// the plug-ins: nothing the window shows first needs it, and loading it
// costs some 20 ms on the UI thread. Until then, and on a machine without a
// back end, the service answers as the null form does (unavailable,
// "other").
class ConnectivityPluginService : public ConnectivityService {
public:
    bool available() const override {
        backend();
        return ConnectivityService::available();
    }

    QStringList connectionKinds() const override {
        if (QNetworkInformation *info = backend())
            return kindsFor(info->reachability(), info->transportMedium());
        return ConnectivityService::connectionKinds();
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

protected:
    void connectNotify(const QMetaMethod &signal) override {
        if (signal == QMetaMethod::fromSignal(&ConnectivityService::connectivityChanged))
            backend();
    }

private:
    // Loads the back end on the first call (once, whether it loads or not).
    QNetworkInformation *backend() const {
        if (!_tried)
            const_cast<ConnectivityPluginService *>(this)->loadBackend();
        return _info;
    }

    void loadBackend() {
        _tried = true;
        if (!QNetworkInformation::loadDefaultBackend() || !QNetworkInformation::instance())
            return;
        _info = QNetworkInformation::instance();
        connect(_info, &QNetworkInformation::reachabilityChanged, this, [this] { report(); });
        connect(_info, &QNetworkInformation::transportMediumChanged, this, [this] { report(); });
        _last = kindsFor(_info->reachability(), _info->transportMedium());
        setAvailable(true);
    }

    void report() {
        const QStringList kinds = connectionKinds();
        if (kinds == _last)
            return;
        _last = kinds;
        Q_EMIT connectivityChanged(kinds);
    }

    bool _tried = false;
    QNetworkInformation *_info = nullptr;
    QStringList _last;
};

} // namespace

void RegisterConnectivityPlugin(PluginRegistrar *registrar) { registrar->addService(new ConnectivityPluginService); }
