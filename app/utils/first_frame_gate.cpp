#include "first_frame_gate.h"

#include <QQuickWindow>

FirstFrameGate::FirstFrameGate(QObject *parent) : QObject(parent) {}

FirstFrameGate::~FirstFrameGate() = default;

FirstFrameGate *FirstFrameGate::instance() {
    static FirstFrameGate *gate = new FirstFrameGate();
    return gate;
}

void FirstFrameGate::runAfterFirstFrame(std::function<void()> work) {
    if (!work)
        return;
    if (_open) {
        work();
        return;
    }
    _queued << std::move(work);
}

void FirstFrameGate::openOnFirstFrame(QQuickWindow *window) {
    if (_open)
        return;
    if (!window || !window->isVisible()) {
        open();
        return;
    }
    disconnect(_frameConnection);
    // With a threaded render loop the signal comes from the render thread:
    // the gate opens on its own (the UI) thread.
    _frameConnection = connect(window, &QQuickWindow::frameSwapped, this, &FirstFrameGate::open, Qt::QueuedConnection);
    if (!_fallback)
        _fallback = Clock::singleShot(kFallbackMs, this, [this] {
            _fallback = 0;
            open();
        });
}

void FirstFrameGate::close() {
    _open = false;
    disconnect(_frameConnection);
    if (_fallback) {
        Clock::instance()->cancel(_fallback);
        _fallback = 0;
    }
}

void FirstFrameGate::open() {
    if (_open)
        return;
    close();
    _open = true;
    // Work may queue more work (it runs at once: the gate is open).
    const QList<std::function<void()>> queued = std::exchange(_queued, {});
    for (const auto &work : queued)
        work();
}
