/*
 * Reports the kind of network connection from NetworkManager's D-Bus properties, starting at the
 * first use. A first query or a first listener leads through ensureAsked to ask, which subscribes
 * to changes and reads the properties with a blocking call. From then on signals go to apply, with
 * an asynchronous fetchAll when a signal names a property without its value. The raw state and
 * type are kept, since a signal may bring just one of them, and the kinds are derived from both.
 */
#include "network_manager_connectivity.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QDBusVariant>
#include <QMetaMethod>

namespace {

const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString kInterface = QStringLiteral("org.freedesktop.NetworkManager");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kState = QStringLiteral("State");
const QString kPrimaryType = QStringLiteral("PrimaryConnectionType");

// The first read waits for the answer (the caller wants the kinds now), but
// not for as long as D-Bus would by default.
constexpr int kFirstReadTimeoutMs = 2000;

// NMState values that mean no connection at all.
constexpr uint kDisconnected = 20;
constexpr uint kDisconnecting = 30;

QVariant unwrapped(QVariant value) {
    if (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

NetworkManagerConnectivity::NetworkManagerConnectivity(QDBusConnection bus, QObject *parent)
    : ConnectivityService(QStringLiteral("connectivity"), parent), _bus(std::move(bus)) {}

// The state is looked at first, so a wireless type left over in state 20 still gives "none". State
// 0 with an empty type, the initial values, gives "other".
QStringList NetworkManagerConnectivity::kindsFor(uint state, const QString &primaryConnectionType) {
    if (state == kDisconnected || state == kDisconnecting)
        return {QStringLiteral("none")};
    if (primaryConnectionType == QLatin1String("802-11-wireless"))
        return {QStringLiteral("wifi")};
    if (primaryConnectionType == QLatin1String("802-3-ethernet"))
        return {QStringLiteral("ethernet")};
    if (primaryConnectionType == QLatin1String("gsm") || primaryConnectionType == QLatin1String("cdma"))
        return {QStringLiteral("mobile")};
    if (primaryConnectionType == QLatin1String("bluetooth"))
        return {QStringLiteral("bluetooth")};
    return {QStringLiteral("other")};
}

// Although const, the first call can block for up to kFirstReadTimeoutMs while NetworkManager
// answers.
bool NetworkManagerConnectivity::available() const {
    ensureAsked();
    return ConnectivityService::available();
}

QStringList NetworkManagerConnectivity::connectionKinds() const {
    ensureAsked();
    // The base version is called because the question has already been asked above. _kinds holds
    // no answer until the service is available.
    return ConnectivityService::available() ? _kinds : ConnectivityService::connectionKinds();
}

// Qt calls this when something connects to a signal. Without it, a listener that never queries
// would hear nothing, because following starts in ask.
void NetworkManagerConnectivity::connectNotify(const QMetaMethod &signal) {
    if (signal == QMetaMethod::fromSignal(&ConnectivityService::connectivityChanged))
        ensureAsked();
}

void NetworkManagerConnectivity::ensureAsked() const {
    // The const queries fill their cache on first use, hence the cast; an instance must therefore
    // not itself be defined const.
    if (!_asked)
        const_cast<NetworkManagerConnectivity *>(this)->ask();
}

void NetworkManagerConnectivity::ask() {
    // Set before anything can fail, so a missing or silent NetworkManager costs one attempt and
    // not a wait at every query. It also keeps a query made from within this call from asking
    // again.
    _asked = true;
    if (!_bus.isConnected() || !_bus.interface() || !_bus.interface()->isServiceRegistered(kService))
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kPropertiesInterface, QStringLiteral("GetAll"));
    call << kInterface;
    // Followed from before the read, so that no change falls between the two.
    const auto follow = [this](bool on) {
        const QString signal = QStringLiteral("PropertiesChanged");
        const char *slot = SLOT(onPropertiesChanged(QString, QVariantMap, QStringList));
        on ? _bus.connect(kService, kPath, kPropertiesInterface, signal, this, slot)
           : _bus.disconnect(kService, kPath, kPropertiesInterface, signal, this, slot);
    };
    follow(true);
    // Blocking, because the caller returns the result straight away.
    const QDBusReply<QVariantMap> reply = _bus.call(call, QDBus::Block, kFirstReadTimeoutMs);
    if (!reply.isValid()) {
        qWarning("connectivity: NetworkManager did not answer: %s", qPrintable(reply.error().message()));
        // Without this, a later signal would fill in the kinds and emit a change while the service
        // still counts as unavailable.
        follow(false);
        return;
    }
    const QVariantMap properties = reply.value();
    // A property missing from the reply reads as 0 or an empty string, which kindsFor maps to
    // "other".
    _state = unwrapped(properties.value(kState)).toUInt();
    _primaryType = unwrapped(properties.value(kPrimaryType)).toString();
    // Stored without emitting connectivityChanged, unlike in apply, and before setAvailable, so
    // that whoever sees the service available also finds the kinds ready.
    _kinds = kindsFor(_state, _primaryType);
    setAvailable(true);
}

void NetworkManagerConnectivity::onPropertiesChanged(const QString &interface, const QVariantMap &changed,
                                                     const QStringList &invalidated) {
    // The signal covers every interface of the object; other interfaces' properties must not be
    // taken for these.
    if (interface != kInterface)
        return;
    apply(changed);
    // A daemon may only name what changed; then ask again for the values.
    if (invalidated.contains(kState) || invalidated.contains(kPrimaryType))
        fetchAll();
}

void NetworkManagerConnectivity::apply(const QVariantMap &properties) {
    // An absent key means unchanged, not empty, so the stored value stays and is combined with the
    // new one.
    if (properties.contains(kState))
        _state = unwrapped(properties.value(kState)).toUInt();
    if (properties.contains(kPrimaryType))
        _primaryType = unwrapped(properties.value(kPrimaryType)).toString();
    const QStringList kinds = kindsFor(_state, _primaryType);
    // The derived kinds are compared, not the raw values: a state going from 60 to 70 on the same
    // wireless connection stays "wifi" and emits nothing.
    if (kinds == _kinds)
        return;
    _kinds = kinds;
    Q_EMIT connectivityChanged(kinds);
}

// Asynchronous, unlike the read in ask: no caller is waiting for a value here, and the answer
// reaches listeners through apply.
void NetworkManagerConnectivity::fetchAll() {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kPropertiesInterface, QStringLiteral("GetAll"));
    call << kInterface;
    // Owned by this service, so the handler cannot run after the service is gone.
    auto *watcher = new QDBusPendingCallWatcher(_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        QDBusPendingReply<QVariantMap> reply = *w;
        // A failed refresh leaves the last kinds and the availability as they were.
        if (reply.isError()) {
            qWarning("connectivity: NetworkManager did not answer: %s", qPrintable(reply.error().message()));
            return;
        }
        apply(reply.value());
    });
}
