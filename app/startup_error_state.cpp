#include "startup_error_state.h"

#include <QCoreApplication>

namespace {
std::function<void(int)> &quitHandler() {
    static std::function<void(int)> handler;
    return handler;
}
} // namespace

StartupErrorState::StartupErrorState(StartupFailure failure, QObject *parent)
    : QObject(parent), _failure(std::move(failure)) {}

void StartupErrorState::setFreshStartError(const QString &error) {
    if (_freshStartError == error)
        return;
    _freshStartError = error;
    Q_EMIT freshStartErrorChanged();
}

void StartupErrorState::quit() {
    if (quitHandler())
        quitHandler()(1);
    else
        QCoreApplication::exit(1);
}

void StartupErrorState::startFresh() {
    if (canStartFresh())
        Q_EMIT freshStartRequested();
}

void StartupErrorState::setQuitHandler(std::function<void(int)> handler) { quitHandler() = std::move(handler); }
