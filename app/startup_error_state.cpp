/*
 * Turns the user's choices on the start-up error page into signals and leaves the recovery itself
 * to whoever is connected. Whether a choice gets through depends on the failure given at
 * construction, which does not change afterwards, and on the busy flag, which is set from outside
 * through setBusy(). Quitting ignores that flag and goes through one handler shared by the whole
 * process.
 */
#include "startup_error_state.h"

#include <QCoreApplication>

namespace {
std::function<void(int)> &quitHandler() {
    static std::function<void(int)> handler;
    return handler;
}
} // namespace

StartupErrorState::StartupErrorState(StartupFailure failure, QObject *parent, bool signedIn)
    : QObject(parent), _failure(std::move(failure)), _signedIn(signedIn) {}

void StartupErrorState::setBusy(bool busy) {
    if (_busy == busy)
        return;
    _busy = busy;
    Q_EMIT busyChanged();
}

void StartupErrorState::setFreshStartError(const QString &error) {
    if (_freshStartError == error)
        return;
    _freshStartError = error;
    Q_EMIT freshStartErrorChanged();
}

void StartupErrorState::quit() {
    // An empty std::function tests false, so setting an empty handler brings the default exit
    // back.
    if (quitHandler())
        quitHandler()(1);
    else
        QCoreApplication::exit(1);
}

void StartupErrorState::startFresh() {
    if (!canStartFresh() || _busy)
        return;
    Q_EMIT freshStartRequested();
    Q_EMIT recoveryRequested(Recovery::FreshSettings);
}

void StartupErrorState::request(Recovery choice) {
    if (!itemStoreDamaged() || _busy)
        return;
    Q_EMIT recoveryRequested(choice);
}

void StartupErrorState::restoreFromBackupFile() { request(Recovery::BackupFile); }

void StartupErrorState::restoreFromCloud() {
    if (canRestoreFromCloud())
        request(Recovery::CloudBackup);
}

void StartupErrorState::startEmpty() { request(Recovery::EmptyStore); }

void StartupErrorState::setQuitHandler(std::function<void(int)> handler) { quitHandler() = std::move(handler); }
