/*
 * Shows queued messages one at a time and tracks how much room they must leave at the bottom.
 * toast and makeText pass the text to UiBridge, while enqueue fills the queue here. showNext takes
 * the first entry and chains two timers, one for display and one for the fade, before calling
 * itself again. _active stays true across both, which keeps enqueue from starting a second chain.
 */
#include "toast.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <algorithm>

#include "utils/ui_bridge.h"

DToast::DToast(QObject *parent) : QObject(parent) {}

DToast *DToast::instance() {
    static DToast *toast = new DToast();
    return toast;
}

DToast *DToast::create(QQmlEngine *, QJSEngine *) {
    DToast *t = instance();
    // Without this the QML engine could take ownership and delete the instance that C++ code still
    // uses.
    QJSEngine::setObjectOwnership(t, QJSEngine::CppOwnership);
    return t;
}

void DToast::toast(const QString &text, int duration) { makeText(text, durationMs(duration)); }

void DToast::makeText(const QString &text, int durationMs) { UiBridge::instance()->toast(text, durationMs); }

void DToast::enqueue(const QString &text, int durationMs) {
    _queue.append({text, qMax(0, durationMs)});
    Q_EMIT pendingChanged();
    if (!_active)
        showNext();
}

void DToast::clear() {
    // One id covers both the display and the fade timer, so cancelling it stops the chain at
    // either stage.
    if (_timer)
        Clock::instance()->cancel(_timer);
    _timer = 0;
    _queue.clear();
    _active = false;
    _current = {};
    setShown(false);
    Q_EMIT currentChanged();
    Q_EMIT pendingChanged();
}

void DToast::setShown(bool shown) {
    if (_shown == shown)
        return;
    _shown = shown;
    Q_EMIT shownChanged();
}

void DToast::showNext() {
    if (_queue.isEmpty()) {
        if (_active) {
            _active = false;
            _current = {};
            Q_EMIT currentChanged();
        }
        return;
    }
    _current = _queue.takeFirst();
    _active = true;
    Q_EMIT pendingChanged();
    Q_EMIT currentChanged();
    setShown(true);
    _timer = Clock::singleShot(_current.durationMs, this, [this] {
        // _current is left in place so that the text stays readable during the fade.
        setShown(false);
        _timer = Clock::singleShot(kFadeMs, this, [this] {
            _timer = 0;
            showNext();
        });
    });
}

void DToast::setClearance(QObject *owner, qreal height) {
    if (!owner)
        return;
    const qreal before = bottomClearance();
    if (height > 0) {
        // Connects once per owner, however often its height changes.
        if (!_clearances.contains(owner))
            connect(owner, &QObject::destroyed, this, [this, owner] { setClearance(owner, 0); });
        _clearances.insert(owner, height);
    } else if (_clearances.remove(owner)) {
        disconnect(owner, &QObject::destroyed, this, nullptr);
    }
    // qFuzzyCompare is unreliable near zero, so both sides are shifted by 1.
    if (!qFuzzyCompare(before + 1, bottomClearance() + 1))
        Q_EMIT bottomClearanceChanged();
}

// The tallest claim wins: 48 and 120 give 120, and 48 once the taller owner is gone. With no
// owners it is 0.
qreal DToast::bottomClearance() const {
    qreal most = 0;
    for (const qreal height : _clearances)
        most = std::max(most, height);
    return most;
}
