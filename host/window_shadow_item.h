#pragma once

#include <QImage>
#include <QMargins>
#include <QQuickItem>

// Paints the frameless window's soft shadow into the window's margin: the
// blurred, slightly lowered silhouette of the visible rectangle, cut into
// four corners and four edges of one small picture (drawn once per pixel
// ratio), so a resize only moves eight quads. The visible rectangle itself
// is left to the content above it.
class WindowShadowItem : public QQuickItem {
public:
    explicit WindowShadowItem(QQuickItem *parent = nullptr);

    // The visible rectangle is this item's rectangle less the margins.
    void setMargins(const QMargins &margins);
    QMargins margins() const { return _margins; }

    // The picture for a device pixel ratio: corners of `margins` plus the
    // blur's inner reach on each side, and one middle row and column.
    static QImage shadowImage(const QMargins &margins, qreal ratio);
    // How far inside the visible rectangle the shadow still changes.
    static int innerReach();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;

private:
    QMargins _margins;
};
