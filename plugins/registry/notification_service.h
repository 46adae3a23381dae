#pragma once

#include <QDateTime>
#include <QString>

#include "platform_service.h"

// Desktop notifications: shown at once or scheduled for later, each under an
// integer id, so that a new one with the same id takes the place of the old
// one and a scheduled one can be cancelled. The base class is the null form:
// it shows nothing and reports itself unavailable.
class TARVO_PLUGINS_EXPORT NotificationService : public PlatformService {
    Q_OBJECT
public:
    struct Details {
        // Silent: no sound at all. Otherwise the desktop's default
        // notification sound plays (never looped).
        bool silent = false;
        // An optional third text line under the body ("" for none).
        QString thirdLine;
    };

    explicit NotificationService(QString name = QStringLiteral("notifications"), QObject *parent = nullptr)
        : PlatformService(std::move(name), parent) {}

    // Shows a notification now; body may be "" (no body line).
    virtual void show(int id, const QString &title, const QString &body, const Details &details) {
        Q_UNUSED(id) Q_UNUSED(title) Q_UNUSED(body) Q_UNUSED(details)
    }
    // Shows a notification at `when` (local time).
    virtual void schedule(int id, const QString &title, const QString &body, const QDateTime &when,
                          const Details &details) {
        Q_UNUSED(id) Q_UNUSED(title) Q_UNUSED(body) Q_UNUSED(when) Q_UNUSED(details)
    }
    // Removes a shown notification or drops a scheduled one; unknown ids are
    // ignored.
    virtual void cancel(int id) { Q_UNUSED(id) }
};
