#pragma once

#include <QDBusConnection>
#include <QStringList>
#include <QVariantMap>

#include "connectivity_service.h"

// The connection kinds as NetworkManager reports them: its overall state
// (offline or not) and the type of its primary connection, read over D-Bus
// and followed through its PropertiesChanged signal.
//
// NetworkManager is asked when the service is first asked or first listened
// to, not when the host registers the plug-ins: nothing the window shows
// first needs it. Until then, and on a machine without NetworkManager, the
// service answers as the null form does (unavailable, "other").
//
// Qt's QNetworkInformation asks the same daemon, but loading it loads every
// network-information plug-in installed (the GLib one brings GIO, GObject and
// the mount libraries, some 1.3 MiB resident in the app) to pick the
// NetworkManager one.
class NetworkManagerConnectivity : public ConnectivityService {
    Q_OBJECT
public:
    // `bus` is the system bus in the app; tests hand in a private bus.
    explicit NetworkManagerConnectivity(QDBusConnection bus, QObject *parent = nullptr);

    bool available() const override;
    QStringList connectionKinds() const override;

    // The kinds for NetworkManager's state number (NMState) and the type of
    // its primary connection ("802-11-wireless", ...).
    static QStringList kindsFor(uint state, const QString &primaryConnectionType);

protected:
    void connectNotify(const QMetaMethod &signal) override;

private Q_SLOTS:
    void onPropertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &invalidated);

private:
    // Asks NetworkManager once, on the first call.
    void ensureAsked() const;
    void ask();
    // Reads the state and the primary connection type from `properties`;
    // signals when the kinds changed.
    void apply(const QVariantMap &properties);
    void fetchAll();

    QDBusConnection _bus;
    bool _asked = false;
    uint _state = 0;
    QString _primaryType;
    QStringList _kinds;
};
