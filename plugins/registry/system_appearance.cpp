#include "system_appearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>

namespace {
const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");

// The portal wraps the value in one or two variants depending on its version.
QVariant unwrap(QVariant v) {
    while (v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    return v;
}
} // namespace

SystemAppearance::SystemAppearance(QObject *parent) : QObject(parent) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected())
        bus.connect(kPortalService, kPortalPath, kSettingsInterface, QStringLiteral("SettingChanged"), this,
                    SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    refresh();
}

SystemAppearance *SystemAppearance::instance() {
    static SystemAppearance *appearance = new SystemAppearance();
    return appearance;
}

std::optional<bool> SystemAppearance::fromColorScheme(uint scheme) {
    if (scheme == 1)
        return true;
    if (scheme == 2)
        return false;
    return std::nullopt;
}

void SystemAppearance::refresh() {
    if (_overridden)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettingsInterface,
                                                       QStringLiteral("Read"));
    call << kNamespace << kKey;
    const QDBusMessage reply = bus.call(call, QDBus::Block, 500);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return; // unreadable: keep what we had
    bool ok = false;
    const uint scheme = unwrap(reply.arguments().first()).toUInt(&ok);
    if (ok)
        setPrefersDark(fromColorScheme(scheme)), _overridden = false;
}

void SystemAppearance::setPrefersDark(std::optional<bool> prefersDark) {
    _overridden = true;
    if (_prefersDark == prefersDark)
        return;
    _prefersDark = prefersDark;
    Q_EMIT changed();
}

void SystemAppearance::onSettingChanged(const QString &ns, const QString &key, const QDBusVariant &value) {
    if (ns != kNamespace || key != kKey)
        return;
    bool ok = false;
    const uint scheme = unwrap(value.variant()).toUInt(&ok);
    if (ok) {
        setPrefersDark(fromColorScheme(scheme));
        _overridden = false;
    }
}
