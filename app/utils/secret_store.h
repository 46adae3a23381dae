#pragma once

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

// Where secrets (the API token) live: the desktop's secret service through
// QtKeychain when one runs, otherwise a file readable only by the user
// (0600, in a 0700 folder under the user's data folder). Secrets never go
// into the settings table, logs or error texts.
class SecretStore {
public:
    enum class Backend { Keychain, File };

    // Decided once per process: TARVO_SECRET_BACKEND ("file" or "keychain")
    // when set, else the keychain when a secret service is on the session
    // bus, else the file.
    static Backend backend();
    // Tests pin the backend; std::nullopt decides again.
    static void setBackend(std::optional<Backend> backend);

    // The stored secret, or nullopt when none is stored.
    static QCoro::Task<std::optional<QString>> read(const QString &key);
    // Stores the secret; throws std::runtime_error when it cannot be stored.
    static QCoro::Task<> write(const QString &key, const QString &value);
    static QCoro::Task<> remove(const QString &key);

    // The folder of the file backend.
    static QString fileFolder();
};
