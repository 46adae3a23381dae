/*
 * Paints a window's soft shadow from one small picture cut into eight quads around an empty
 * centre. The picture is computed on the CPU and rebuilt only when the margins or the pixel ratio
 * change; a resize merely moves and stretches the quads. Corners keep their size, while the edges
 * stretch a slice one logical pixel thick.
 */
#include "window_shadow_item.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>
#include <cmath>
#include <memory>

#include "window_shadow.h"

namespace {
// A box from a to b blurred by the shadow's Gaussian, at u.
double blurredBox(double u, double a, double b) {
    // The error function takes distances in units of sigma times the root of two. Deep inside a
    // wide box the result is near 1, on its edge about 0.5, far outside near 0.
    const double s = WindowShadow::kSigma * std::sqrt(2.0);
    return 0.5 * (std::erf((u - a) / s) - std::erf((u - b) / s));
}

// The eight quads, kept with the ratio and margins their picture was made
// for.
class ShadowNode : public QSGNode {
public:
    qreal ratio = 0;
    QMargins margins;
    // Sole owner of the texture: image nodes do not own theirs by default, and the parts
    // themselves are deleted as child nodes.
    std::unique_ptr<QSGTexture> texture;
    QSGImageNode *parts[8] = {};
};
} // namespace

WindowShadowItem::WindowShadowItem(QQuickItem *parent) : QQuickItem(parent) {
    setFlag(ItemHasContents, true);
    setObjectName(QStringLiteral("windowShadow"));
}

void WindowShadowItem::setMargins(const QMargins &margins) {
    if (_margins == margins)
        return;
    _margins = margins;
    setVisible(!margins.isNull());
    update();
}

// Three sigma inside an edge the blur has all but levelled out, so what lies beyond can be
// stretched.
int WindowShadowItem::innerReach() { return int(std::ceil(3 * WindowShadow::kSigma)); }

QImage WindowShadowItem::shadowImage(const QMargins &m, qreal ratio) {
    const int k = innerReach();
    // With margins of 20 and a reach of 24 this is 20 + 48 + 1 + 20 = 89 logical pixels, or 134
    // device pixels at ratio 1.5.
    const QSize logical(m.left() + 2 * k + 1 + m.right(), m.top() + 2 * k + 1 + m.bottom());
    QImage image(QSize(int(std::ceil(logical.width() * ratio)), int(std::ceil(logical.height() * ratio))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // The visible rectangle in the picture, and the shadow under it.
    const double left = m.left(), right = m.left() + 2 * k + 1;
    const double top = m.top() + WindowShadow::kOffsetY, bottom = m.top() + 2 * k + 1 + WindowShadow::kOffsetY;
    for (int py = 0; py < image.height(); ++py) {
        // The blur separates into a vertical and a horizontal factor, so the vertical one is
        // computed once per row. Adding 0.5 samples at the pixel's centre.
        const double gy = blurredBox((py + 0.5) / ratio, top, bottom);
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(py));
        for (int px = 0; px < image.width(); ++px) {
            const double a = WindowShadow::kOpacity * gy * blurredBox((px + 0.5) / ratio, left, right);
            // Black has zero colour channels at any alpha, so the value is already premultiplied.
            line[px] = qRgba(0, 0, 0, std::clamp(int(std::lround(a * 255)), 0, 255));
        }
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

QSGNode *WindowShadowItem::updatePaintNode(QSGNode *old, UpdatePaintNodeData *) {
    auto *node = static_cast<ShadowNode *>(old);
    if (_margins.isNull() || !window()) {
        // The old node belongs to this function, so returning null without deleting it would leak
        // it.
        delete node;
        return nullptr;
    }
    const qreal ratio = window()->effectiveDevicePixelRatio();
    if (!node || node->ratio != ratio || node->margins != _margins) {
        delete node;
        node = new ShadowNode();
        node->ratio = ratio;
        node->margins = _margins;
        node->texture.reset(window()->createTextureFromImage(shadowImage(_margins, ratio)));
        for (QSGImageNode *&part : node->parts) {
            part = window()->createImageNode();
            part->setTexture(node->texture.get());
            // Linear filtering would blend texels from beside the thin slice into the stretched
            // edges.
            part->setFiltering(QSGTexture::Nearest);
            node->appendChildNode(part);
        }
    }
    const QMargins m = _margins;
    const int k = innerReach();
    const double w = width(), h = height();
    // Columns and rows of the item: the left corner, the stretched middle
    // and the right corner; of the picture: the same with a middle of one.
    const double xs[4] = {0, m.left() + double(k), std::max(m.left() + double(k), w - m.right() - k), w};
    const double ys[4] = {0, m.top() + double(k), std::max(m.top() + double(k), h - m.bottom() - k), h};
    const double sxs[4] = {0, double(m.left() + k), double(m.left() + k + 1), double(m.left() + 2 * k + 1 + m.right())};
    const double sys[4] = {0, double(m.top() + k), double(m.top() + k + 1), double(m.top() + 2 * k + 1 + m.bottom())};
    int i = 0;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            if (row == 1 && column == 1)
                continue; // under the content
            // Parts are numbered row by row without the centre, so i ends at 8.
            QSGImageNode *part = node->parts[i++];
            part->setRect(QRectF(xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row]));
            // Source rectangles count in texture pixels, hence the ratio; the target rectangle
            // above stays logical.
            part->setSourceRect(QRectF(sxs[column] * ratio, sys[row] * ratio, (sxs[column + 1] - sxs[column]) * ratio,
                                       (sys[row + 1] - sys[row]) * ratio));
        }
    return node;
}
