#pragma once

#include "round_picture.h"

// A picture that covers the item (scaled and centred, as Image's
// PreserveAspectCrop shows it) and fades out over the lower half of it,
// into whatever lies beneath: a wallpaper at the top of a page. Loaded as
// RoundPicture loads its pictures (kept at kKeptSide on the shorter side)
// and painted with QPainter, so it draws on every scene graph.
class FadedPicture : public RoundPicture {
    Q_OBJECT
    QML_ELEMENT
public:
    static constexpr int kKeptSide = 1080;

    explicit FadedPicture(QQuickItem *parent = nullptr) : RoundPicture(kKeptSide, parent) {}

    void paint(QPainter *painter) override;
};
