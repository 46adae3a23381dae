#pragma once

#include <QDBusMessage>
#include <QObject>
#include <optional>

#include "tarvo_plugins_export.h"

// The desktop's light/dark preference, read from the
// org.freedesktop.appearance "color-scheme" setting of the settings portal and
// followed while the program runs. Unknown (no portal, no session bus, or no
// preference set) reads as std::nullopt.
class TARVO_PLUGINS_EXPORT SystemAppearance : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool prefersDark READ prefersDarkOrFalse NOTIFY changed)
public:
    static SystemAppearance *instance();

    std::optional<bool> prefersDark() const { return _prefersDark; }
    bool prefersDarkOrFalse() const { return _prefersDark.value_or(false); }

    // Re-reads the portal (blocking, short time-out).
    void refresh();
    // For tests and for desktops that signal the preference another way;
    // the portal's next change notice takes over again.
    void setPrefersDark(std::optional<bool> prefersDark);
    // Whether the portal's change notices reach us.
    bool isListening() const { return _listening; }

Q_SIGNALS:
    void changed();

private Q_SLOTS:
    void onSettingChanged(const QDBusMessage &message);

private:
    explicit SystemAppearance(QObject *parent = nullptr);
    static std::optional<bool> fromColorScheme(uint scheme);
    void apply(std::optional<bool> prefersDark);

    std::optional<bool> _prefersDark;
    bool _overridden = false;
    bool _listening = false;
};
