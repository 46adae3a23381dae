#pragma once

#include <QString>
#include <stdexcept>
#include <string>
#include <utility>

// A start-up step that failed on a file: thrown by a step (or by the
// composition root around it) so the error page can name the file.
class StartupError : public std::runtime_error {
public:
    StartupError(QString file, const std::string &reason, bool itemStoreDamaged = false)
        : std::runtime_error(reason), _file(std::move(file)), _itemStoreDamaged(itemStoreDamaged) {}
    const QString &file() const { return _file; }
    // The file is the item store's data file, and it is damaged.
    bool itemStoreDamaged() const { return _itemStoreDamaged; }

private:
    QString _file;
    bool _itemStoreDamaged = false;
};

// Why start-up stopped, for the start-up error page.
struct StartupFailure {
    QString step;   // what could not be done, in the current language
    QString file;   // the file concerned; "" when the step names none
    QString reason; // the error, redacted
    // The settings database is damaged: the user may set it aside and
    // start with a fresh one.
    bool settingsDamaged = false;
    // The item store's data file is damaged (nothing was written to it):
    // the user may set it aside and restore from a backup file or the cloud
    // backup, or start with an empty store.
    bool itemStoreDamaged = false;
};
