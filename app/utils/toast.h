#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "utils/clock.h"

// Toasts: a short text near the bottom of the window for a fixed time.
// `DToast::toast`/`makeText` can be called from any code (they go through
// UiBridge); the app root feeds each request into the one queue here, which
// shows them one at a time in request order: each fades in over 350 ms, stays
// until its display time has passed since it appeared, fades out over
// 350 ms and is removed; then the next one appears.
class DToast : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString text READ text NOTIFY currentChanged)
    // A toast card exists (fading in, shown or fading out).
    Q_PROPERTY(bool active READ active NOTIFY currentChanged)
    // Fade target: true from appearing until its display time is over.
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(int pending READ pending NOTIFY pendingChanged)
    // Height the toast keeps clear at the window's bottom: the tallest sheet
    // that rises from the bottom edge, so a toast never covers its title.
    Q_PROPERTY(qreal bottomClearance READ bottomClearance NOTIFY bottomClearanceChanged)
public:
    enum ToastDuration { Short, Long };
    Q_ENUM(ToastDuration)
    static constexpr int kLongMs = 2000;
    static constexpr int kShortMs = 500;
    static constexpr int kFadeMs = 350;

    static DToast *instance();
    static DToast *create(class QQmlEngine *, class QJSEngine *);

    // 2000 ms for Long, 500 ms for any other value.
    static int durationMs(int duration) { return duration == Long ? kLongMs : kShortMs; }
    Q_INVOKABLE static void toast(const QString &text, int duration = Long);
    Q_INVOKABLE static void makeText(const QString &text, int durationMs);

    // The queue.
    Q_INVOKABLE void enqueue(const QString &text, int durationMs);
    // Drops the shown and waiting toasts (the app root going away).
    Q_INVOKABLE void clear();
    // A sheet at the bottom edge tells how high it stands (0: not there);
    // it is forgotten when `owner` is destroyed.
    Q_INVOKABLE void setClearance(QObject *owner, qreal height);
    qreal bottomClearance() const;

    QString text() const { return _current.text; }
    bool active() const { return _active; }
    bool shown() const { return _shown; }
    int pending() const { return int(_queue.size()); }

Q_SIGNALS:
    void currentChanged();
    void shownChanged();
    void pendingChanged();
    void bottomClearanceChanged();

private:
    explicit DToast(QObject *parent = nullptr);
    void showNext();
    void setShown(bool shown);

    struct Item {
        QString text;
        int durationMs = 0;
    };
    QList<Item> _queue;
    Item _current;
    bool _active = false;
    bool _shown = false;
    Clock::Id _timer = 0;
    QHash<QObject *, qreal> _clearances;
};
