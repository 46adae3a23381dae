/*
 * Follows the desktop's colour-scheme setting over the session bus. The constructor subscribes to
 * the portal's change signal before its first blocking read, so a change between the two still
 * arrives. Replies and signals both go through schemeOf() and fromColorScheme() and end in
 * apply(), which stores the preference and emits changed() when it differs. A preference set by
 * hand raises a flag that makes refresh() return early until a portal signal with a readable value
 * clears it.
 */
#include "system_appearance.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace {
const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");

// The portal's Read answers a variant that holds another variant (older
// portals: the value itself); SettingChanged carries one variant. Peel every
// layer, whichever form QtDBus hands it over in.
QVariant unwrap(QVariant v) {
    // The bound ends the loop whatever arrives. A variant holding a variant holding 1 is peeled in
    // the first two rounds; the third finds a plain number and stops.
    for (int depth = 0; depth < 4; ++depth) {
        if (v.userType() == qMetaTypeId<QDBusVariant>()) {
            v = v.value<QDBusVariant>().variant();
        } else if (v.userType() == qMetaTypeId<QDBusArgument>()) {
            const QDBusArgument argument = v.value<QDBusArgument>();
            if (argument.currentType() != QDBusArgument::VariantType)
                break;
            QDBusVariant inner;
            argument >> inner;
            v = inner.variant();
        } else {
            break;
        }
    }
    return v;
}

// Empty when the value is no number. Callers then keep the current preference; a bare toUInt()
// would give 0, which reads as "no preference" and would erase it.
std::optional<uint> schemeOf(const QVariant &value) {
    bool ok = false;
    const uint scheme = unwrap(value).toUInt(&ok);
    if (!ok)
        return std::nullopt;
    return scheme;
}
} // namespace

SystemAppearance::SystemAppearance(QObject *parent) : QObject(parent) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The slot takes the whole message: QtDBus (6.4) refuses to connect a
    // signal carrying a variant to a slot with a QDBusVariant parameter.
    if (bus.isConnected())
        _listening = bus.connect(kPortalService, kPortalPath, kSettingsInterface, QStringLiteral("SettingChanged"),
                                 this, SLOT(onSettingChanged(QDBusMessage)));
    refresh();
}

SystemAppearance *SystemAppearance::instance() {
    static SystemAppearance *appearance = new SystemAppearance();
    return appearance;
}

// 1 is dark and 2 is light; 0 and any other number count as no preference.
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
    // Blocks the calling thread for up to 500 ms.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 500);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return; // unreadable: keep what we had
    if (const std::optional<uint> scheme = schemeOf(reply.arguments().first()))
        apply(fromColorScheme(*scheme));
}

void SystemAppearance::setPrefersDark(std::optional<bool> prefersDark) {
    _overridden = true;
    apply(prefersDark);
}

void SystemAppearance::apply(std::optional<bool> prefersDark) {
    // Compares the optionals, so going from unknown to light emits changed() although
    // prefersDarkOrFalse() stays false.
    if (_prefersDark == prefersDark)
        return;
    _prefersDark = prefersDark;
    Q_EMIT changed();
}

void SystemAppearance::onSettingChanged(const QDBusMessage &message) {
    const QVariantList args = message.arguments();
    // The signal reports other portal settings too. Its arguments are namespace, key and value, so
    // the size check must come before the at() calls.
    if (args.size() < 3 || args.at(0).toString() != kNamespace || args.at(1).toString() != kKey)
        return;
    if (const std::optional<uint> scheme = schemeOf(args.at(2))) {
        // The desktop spoke: it wins over an earlier override.
        _overridden = false;
        apply(fromColorScheme(*scheme));
    }
}
