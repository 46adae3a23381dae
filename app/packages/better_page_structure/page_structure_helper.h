#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The measures of the page frame `PageStructure`, kept here so that they
// are one rule each.
class PageStructureHelper : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    static constexpr qreal kActionBarHeight = 48;
    static constexpr qreal kTopSpacing = 8;
    static constexpr qreal kScrollEdge = 8;

    // Top margin of the scrolled body: 48 with the bar, 8 with top spacing,
    // the frame's top inset with the safe area.
    Q_INVOKABLE static qreal bodyTopMargin(bool showActionBar, bool useTopSpacing, bool useSafeArea,
                                           qreal frameTop);
    // Space above the title row.
    Q_INVOKABLE static qreal titleRowTopMargin(bool useTopSpacing, bool useSafeArea, qreal frameTop);
    // 16 for a Back button, 24 for every other kind.
    Q_INVOKABLE static qreal backButtonLeftMargin(int backButtonType);
    // The body counts as at its top while scrolled less than 8.
    Q_INVOKABLE static bool atTop(qreal pixels) { return pixels < kScrollEdge; }
    // ... and at its end while within 8 of the maximum extent.
    Q_INVOKABLE static bool atBottom(qreal pixels, qreal maxExtent) { return pixels > maxExtent - kScrollEdge; }
    // Distance of the floating button from the bottom edge.
    Q_INVOKABLE static qreal floatingButtonBottom(qreal bottomHeight) { return bottomHeight + 32; }
    // Whether `object` has a handler on its signal `name` (onBack given).
    Q_INVOKABLE static bool hasHandler(QObject *object, const QString &name);
};
