#include "faded_picture.h"

#include <QLinearGradient>
#include <QPainter>

void FadedPicture::paint(QPainter *painter) {
    const QSizeF box = size();
    const QRectF target = coverRect(picture().size(), box);
    if (target.isEmpty())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, picture());
    // Whole down to the middle, then less and less of it to nothing at the
    // bottom edge (the item's own surface starts transparent).
    QLinearGradient fade(0, 0, 0, box.height());
    fade.setColorAt(0.0, Qt::white);
    fade.setColorAt(0.5, Qt::white);
    fade.setColorAt(1.0, Qt::transparent);
    painter->setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter->fillRect(QRectF(QPointF(0, 0), box), fade);
}
