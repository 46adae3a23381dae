#pragma once

#include <QHash>
#include <QString>

#include "notification_service.h"
#include "utils/clock.h"

// Desktop notifications through org.freedesktop.Notifications on the session
// bus. Each app id maps to the notification the desktop last showed for it,
// so a new one with the same id replaces it and cancel() removes it; a
// scheduled one waits on the app's clock and can be dropped before it shows.
// A tap on a notification does nothing. Without a session bus nothing shows
// and the service reports itself unavailable.
class DesktopNotifications : public NotificationService {
    Q_OBJECT
public:
    explicit DesktopNotifications(QString appName = QStringLiteral("Tarvo"), QObject *parent = nullptr);
    ~DesktopNotifications() override;

    // Registers the service (replacing one already there) and starts it.
    static DesktopNotifications *install();

    void show(int id, const QString &title, const QString &body, const Details &details) override;
    void schedule(int id, const QString &title, const QString &body, const QDateTime &when,
                  const Details &details) override;
    void cancel(int id) override;

    // The body line as shown: the body, then the third line under it.
    static QString bodyText(const QString &body, const QString &thirdLine);

private Q_SLOTS:
    // The desktop removed one of its notifications.
    void onClosed(uint serverId, uint reason);

private:

    QString _appName;
    // app id -> the desktop's id of what it shows for it
    QHash<int, uint> _shown;
    QHash<int, Clock::Id> _scheduled;
    // ids shown while their Notify call is still out: a cancel arriving in
    // between closes them when the answer comes.
    QHash<int, bool> _cancelWhenShown;
};
