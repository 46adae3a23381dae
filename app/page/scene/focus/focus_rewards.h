#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <qcoro/qcorotask.h>

#include "object/item.h"
#include "page/scene/focus/focus_json.h"
#include "utils/clock.h"


// What the end of a focus needs of the account and rewards side: whether
// someone is signed in, the daily focus-time claim, today's minutes and
// showing the received items. The composition root installs the app's,
// which reaches the account, task and backpack managers; tests install
// their own. Without one, no rewards are claimed.
class FocusRewardProvider {
public:
    virtual ~FocusRewardProvider();
    static FocusRewardProvider *instance();
    // Installs `provider` (not owned); nullptr removes it.
    static void setInstance(FocusRewardProvider *provider);

    virtual bool isLoggedIn() = 0;
    // Claims the rewards of the given kinds; throws when a request fails.
    virtual QCoro::Task<QList<Item>> getRewards(const QStringList &kinds) = 0;
    virtual int dailyFocusTimeInMinutes() = 0;
    // The highest daily focus-time threshold, in minutes (90).
    virtual int highestDailyFocusTimeThreshold() = 0;
    virtual void onGetItems(const QList<Item> &items) = 0;
};

// The daily-goal celebration: shown 500 ms after it is asked for, closed by a
// tap or by itself 2500 ms after it opened. QML shows the animation while
// `visible` is true.
class FocusCelebration : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)
    Q_PROPERTY(QString animationSource READ animationSource CONSTANT)
public:
    static FocusCelebration *instance();
    static FocusCelebration *create(class QQmlEngine *, class QJSEngine *);

    bool isVisible() const { return _visible; }
    // The animation asset as a file URL ("assets/animation/celebrate.json").
    QString animationSource() const;
    void schedule();
    Q_INVOKABLE void close();

Q_SIGNALS:
    void visibleChanged();

private:
    explicit FocusCelebration(QObject *parent = nullptr);
    void setVisible(bool visible);
    bool _visible = false;
    Clock::Id _closeTimer = 0;
};

namespace FocusRewards {

// After a saved focus: while signed in, on the next turn of the event loop
// claim today's focus-time rewards, show them and celebrate when the list is
// not empty and today reached the highest threshold. A failed claim ends the
// step quietly (the HTTP client has shown its error).
void checkAndShowRewards();
} // namespace FocusRewards
