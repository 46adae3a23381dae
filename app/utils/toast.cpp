#include "toast.h"

#include <QJSEngine>
#include <QQmlEngine>

#include "utils/ui_bridge.h"

DToast::DToast(QObject *parent) : QObject(parent) {}

DToast *DToast::instance() {
    static DToast *toast = new DToast();
    return toast;
}

DToast *DToast::create(QQmlEngine *, QJSEngine *) {
    DToast *t = instance();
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
        setShown(false);
        _timer = Clock::singleShot(kFadeMs, this, [this] {
            _timer = 0;
            showNext();
        });
    });
}
