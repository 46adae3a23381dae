#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

#include "global.h"

// What the start-up error page shows (the failed step, the file, the
// redacted reason) and what the user can do there: quit, or, when the
// settings file is damaged, keep that file aside and start with a fresh one.
class StartupErrorState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the app entry")
    Q_PROPERTY(QString step READ step CONSTANT)
    Q_PROPERTY(QString file READ file CONSTANT)
    Q_PROPERTY(QString reason READ reason CONSTANT)
    Q_PROPERTY(bool canStartFresh READ canStartFresh CONSTANT)
    Q_PROPERTY(QString freshStartError READ freshStartError NOTIFY freshStartErrorChanged)
public:
    StartupErrorState(StartupFailure failure, QObject *parent = nullptr);

    QString step() const { return _failure.step; }
    QString file() const { return _failure.file; }
    QString reason() const { return _failure.reason; }
    bool canStartFresh() const { return _failure.settingsDamaged; }
    // Why the damaged file could not be set aside ("" until then).
    QString freshStartError() const { return _freshStartError; }
    void setFreshStartError(const QString &error);

    // Ends the process with exit code 1 (through the quit handler).
    Q_INVOKABLE void quit();
    // Asks the app entry to set the damaged settings file aside and start
    // again; does nothing when the failure is not a damaged settings file.
    Q_INVOKABLE void startFresh();

    // What quit() runs; QCoreApplication::exit by default (tests record it).
    static void setQuitHandler(std::function<void(int exitCode)> handler);

Q_SIGNALS:
    void freshStartRequested();
    void freshStartErrorChanged();

private:
    StartupFailure _failure;
    QString _freshStartError;
};
