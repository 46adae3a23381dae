#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

// Tells when what lies in a band of an item's subtree may look different
// from the last frame. In each frame, once its animations have run and its
// items are laid out (before the frame takes their changes over), it looks
// at the items that changed: `changed()` is emitted when one of `source`'s
// subtree touches `band`, where it draws now or, when it moved, resized,
// came, went or changed its children, where its parent draws. A blur of what
// lies beneath a bar (a ShaderEffectSource that is not live) then draws the
// source again only in those frames, instead of drawing all of it on every
// frame of the window.
class BackdropWatch : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *source READ source WRITE setSource NOTIFY sourceChanged)
    // The band, in `source`'s coordinates.
    Q_PROPERTY(QRectF band READ band WRITE setBand NOTIFY bandChanged)
    // How often `changed()` was emitted.
    Q_PROPERTY(int changeCount READ changeCount NOTIFY changed)
public:
    explicit BackdropWatch(QQuickItem *parent = nullptr);

    QQuickItem *source() const { return _source; }
    void setSource(QQuickItem *source);
    QRectF band() const { return _band; }
    void setBand(const QRectF &band);
    int changeCount() const { return _changeCount; }

Q_SIGNALS:
    void sourceChanged();
    void bandChanged();
    void changed();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void watch(QQuickWindow *window);
    void look();
    // Whether `item` with its children draws in the band.
    bool drawsInBand(QQuickItem *item) const;
    void report();

    QPointer<QQuickItem> _source;
    QRectF _band;
    QPointer<QQuickWindow> _window;
    QMetaObject::Connection _frames;
    int _changeCount = 0;
};
