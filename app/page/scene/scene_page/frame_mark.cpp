#include "frame_mark.h"

#include <QQuickWindow>

#include "startup_trace.h"

FrameMark::FrameMark(QQuickItem *parent) : QQuickItem(parent) { setFlag(ItemHasContents); }

FrameMark::~FrameMark() { unwatch(); }

QSGNode *FrameMark::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *) {
    // The scene graph's sync of a frame that holds this item, shown (the UI
    // thread waits meanwhile; a hidden item may be synchronised too).
    if (isVisible())
        _state->synced = true;
    delete oldNode;
    return nullptr;
}

void FrameMark::itemChange(ItemChange change, const ItemChangeData &value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange) {
        unwatch();
        if (value.window && !_drawn)
            watch(value.window);
    }
    if ((change == ItemVisibleHasChanged || change == ItemSceneChange) && !_drawn)
        update();
}

void FrameMark::watch(QQuickWindow *window) {
    // frameSwapped comes from the render thread (or this one, without one):
    // the direct slot notes whether the swapped frame had been synchronised
    // with this item, the queued one acts on it here.
    _onRenderThread = connect(
        window, &QQuickWindow::frameSwapped, window,
        [state = _state] {
            if (state->synced)
                state->swapped = true;
        },
        Qt::DirectConnection);
    _onThisThread = connect(window, &QQuickWindow::frameSwapped, this, &FrameMark::onSwapped, Qt::QueuedConnection);
}

void FrameMark::unwatch() {
    disconnect(_onRenderThread);
    disconnect(_onThisThread);
}

void FrameMark::onSwapped() {
    if (_drawn || !_state->swapped)
        return;
    _drawn = true;
    unwatch();
    if (!_startupTrace.isEmpty() && qEnvironmentVariableIsSet("TARVO_TRACE_STARTUP"))
        traceStartup(_startupTrace.toUtf8());
    Q_EMIT drawnChanged();
}
