#pragma once

#include <QHash>
#include <QKeyCombination>
#include <QString>
#include <QStringList>

#include "platform_service.h"

// In-app hot keys: key combinations that act while the app's window has the
// keyboard, each registered under an identifier of the caller's choosing.
// A registered combination reports pressed(identifier) on key down.
//
// The base class is the null form: it keeps the registrations (so callers
// can read them back) and never reports a press.
class TARVO_PLUGINS_EXPORT HotKeyService : public PlatformService {
    Q_OBJECT
public:
    explicit HotKeyService(QString name = QStringLiteral("hot_key"), QObject *parent = nullptr)
        : PlatformService(std::move(name), parent) {}

    // Registers (or re-registers) `identifier` for `keys`.
    virtual void registerHotKey(const QString &identifier, QKeyCombination keys) {
        if (!_keys.contains(identifier))
            _order.append(identifier);
        _keys.insert(identifier, keys);
    }
    virtual void unregisterHotKey(const QString &identifier) {
        _keys.remove(identifier);
        _order.removeOne(identifier);
    }
    virtual void unregisterAll() {
        _keys.clear();
        _order.clear();
    }

    // Identifiers in registration order, and their combinations.
    QStringList registeredIdentifiers() const { return _order; }
    QKeyCombination keysOf(const QString &identifier) const { return _keys.value(identifier); }
    // The identifiers registered for `keys`, in registration order.
    QStringList identifiersFor(QKeyCombination keys) const {
        QStringList ids;
        for (const QString &id : _order)
            if (_keys.value(id) == keys)
                ids << id;
        return ids;
    }

Q_SIGNALS:
    void pressed(const QString &identifier);

private:
    QHash<QString, QKeyCombination> _keys;
    QStringList _order;
};
