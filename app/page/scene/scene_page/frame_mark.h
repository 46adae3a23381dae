#pragma once

#include <QMetaObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>
#include <atomic>
#include <memory>

// An item without content that tells when a frame holding it has reached
// the screen: `drawn` turns true, once, after the swap of the first frame
// synchronised while the item was visible in a window. The focus home
// builds what its first frame does not show (the sections below the fold,
// the neighbouring scene pages) after it.
class FrameMark : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool drawn READ drawn NOTIFY drawnChanged)
    // With TARVO_TRACE_STARTUP set, the line written on standard error
    // (startup_trace.h) when the mark is first drawn; none when empty.
    Q_PROPERTY(QString startupTrace MEMBER _startupTrace)
public:
    explicit FrameMark(QQuickItem *parent = nullptr);
    ~FrameMark() override;

    bool drawn() const { return _drawn; }

Q_SIGNALS:
    void drawnChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    // Shared with the render thread's slot, which may outlive the item.
    struct State {
        std::atomic_bool synced{false};
        std::atomic_bool swapped{false};
    };
    void watch(QQuickWindow *window);
    void unwatch();
    void onSwapped();

    std::shared_ptr<State> _state = std::make_shared<State>();
    QMetaObject::Connection _onRenderThread;
    QMetaObject::Connection _onThisThread;
    bool _drawn = false;
    QString _startupTrace;
};
