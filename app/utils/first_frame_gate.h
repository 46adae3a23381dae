#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

#include "clock.h"

class QQuickWindow;

// Work the app root's first frame does not show waits for that frame: the
// sign-in and configuration requests (with the TLS library and the system
// certificates their first request loads) start right after it, not
// before it. Work runs once, in the order it was
// queued; work queued once the gate is open runs at once.
//
// The app entry opens the gate on the first frame the window presents with
// the root page. A window that is not shown draws nothing, so it opens at
// once; a shown window that presents no frame (never exposed) opens it
// after kFallbackMs on the clock.
class FirstFrameGate : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kFallbackMs = 2000;

    explicit FirstFrameGate(QObject *parent = nullptr);
    ~FirstFrameGate() override;

    // The app's gate.
    static FirstFrameGate *instance();

    void runAfterFirstFrame(std::function<void()> work);
    // Opens on the next frame `window` presents (see above); nullptr opens
    // at once.
    void openOnFirstFrame(QQuickWindow *window);
    void open();
    // Work queued from now on waits again, for a frame asked for after
    // this (a new launch of the app in the same process waits for its own
    // root page).
    void close();
    bool isOpen() const { return _open; }

private:
    bool _open = false;
    QList<std::function<void()>> _queued;
    QMetaObject::Connection _frameConnection;
    Clock::Id _fallback = 0;
};
