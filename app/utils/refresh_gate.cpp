/*
 * Limits how often a callback runs, with one flag for an owed refresh and one timer id for the
 * open window. Requests set the flag and run clears it. A window that closes with the flag set
 * while shown runs the refresh and opens the next window; otherwise the gate goes idle.
 */
#include "refresh_gate.h"

RefreshGate::RefreshGate(std::function<void()> refresh, QObject *parent, qint64 windowMs)
    : QObject(parent), _refresh(std::move(refresh)), _windowMs(windowMs) {}

RefreshGate::~RefreshGate() {
    // The timer's callback captures this object, so it must not outlive it.
    if (_window)
        Clock::instance()->cancel(_window);
}

void RefreshGate::request() {
    _pending = true;
    if (!_shown || _window)
        return;
    // Nothing ran lately: at once, so a single change shows without delay.
    run();
    openWindow();
}

void RefreshGate::openWindow() {
    _window = Clock::singleShot(_windowMs, this, [this] {
        _window = 0;
        if (_pending && _shown) {
            run();
            openWindow();
        }
    });
}

void RefreshGate::flush() {
    if (_window) {
        Clock::instance()->cancel(_window);
        _window = 0;
    }
    if (_pending)
        run();
}

void RefreshGate::cancel() {
    // The window closes too, so the next request while shown runs at once.
    if (_window) {
        Clock::instance()->cancel(_window);
        _window = 0;
    }
    _pending = false;
}

void RefreshGate::setShown(bool shown) {
    if (_shown == shown)
        return;
    _shown = shown;
    if (!shown) {
        // The window's refresh waits for the page to come back.
        if (_window) {
            Clock::instance()->cancel(_window);
            _window = 0;
        }
        return;
    }
    if (_pending) {
        run();
        openWindow();
    }
}

void RefreshGate::run() {
    _pending = false;
    ++_runs;
    if (_refresh)
        _refresh();
}
