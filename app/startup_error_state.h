#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

#include "startup_failure.h"

// What the start-up error page shows (the failed step, the file, the
// redacted reason) and what the user can do there: quit, or, when the
// settings file is damaged, keep that file aside and start with a fresh one,
// or, when the item store's data file is damaged, keep it aside and restore
// the items from a backup file or the cloud backup, or start empty.
class StartupErrorState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the app entry")
    Q_PROPERTY(QString step READ step CONSTANT)
    Q_PROPERTY(QString file READ file CONSTANT)
    Q_PROPERTY(QString reason READ reason CONSTANT)
    Q_PROPERTY(bool canStartFresh READ canStartFresh CONSTANT)
    Q_PROPERTY(bool itemStoreDamaged READ itemStoreDamaged CONSTANT)
    Q_PROPERTY(bool canRestoreFromCloud READ canRestoreFromCloud CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString freshStartError READ freshStartError NOTIFY freshStartErrorChanged)
public:
    // What the user chose on the page.
    enum class Recovery { FreshSettings, BackupFile, CloudBackup, EmptyStore };
    Q_ENUM(Recovery)

    // `signedIn`: the cloud backup can be reached (offered for a damaged
    // item store only then).
    StartupErrorState(StartupFailure failure, QObject *parent = nullptr, bool signedIn = false);

    QString step() const { return _failure.step; }
    QString file() const { return _failure.file; }
    QString reason() const { return _failure.reason; }
    bool canStartFresh() const { return _failure.settingsDamaged; }
    bool itemStoreDamaged() const { return _failure.itemStoreDamaged; }
    bool canRestoreFromCloud() const { return _failure.itemStoreDamaged && _signedIn; }
    // A choice is being carried out (the buttons wait).
    bool busy() const { return _busy; }
    void setBusy(bool busy);
    // Why the last choice could not be carried out ("" until then).
    QString freshStartError() const { return _freshStartError; }
    void setFreshStartError(const QString &error);

    // Ends the process with exit code 1 (through the quit handler).
    Q_INVOKABLE void quit();
    // Asks the app entry to set the damaged settings file aside and start
    // again; does nothing when the failure is not a damaged settings file.
    Q_INVOKABLE void startFresh();
    // A damaged item store: set it aside, then restore the items from a
    // ".vkx" file the user picks / start empty and open the cloud backup
    // to restore from it / start empty. Each does nothing for another
    // failure, or while a choice is carried out.
    Q_INVOKABLE void restoreFromBackupFile();
    Q_INVOKABLE void restoreFromCloud();
    Q_INVOKABLE void startEmpty();

    // What quit() runs; QCoreApplication::exit by default (tests record it).
    static void setQuitHandler(std::function<void(int exitCode)> handler);

Q_SIGNALS:
    void freshStartRequested();
    void recoveryRequested(StartupErrorState::Recovery choice);
    void freshStartErrorChanged();
    void busyChanged();

private:
    void request(Recovery choice);
    StartupFailure _failure;
    bool _signedIn = false;
    bool _busy = false;
    QString _freshStartError;
};
