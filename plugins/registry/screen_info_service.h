#pragma once

#include <QList>
#include <QRectF>

#include "platform_service.h"

// The screens of the desktop in logical pixels. The base class is the null
// form: one 1280 x 720 screen at scale 1, never changing.
class TARVO_PLUGINS_EXPORT ScreenInfoService : public PlatformService {
    Q_OBJECT
public:
    struct Screen {
        QRectF geometry;
        // The part not covered by panels and docks.
        QRectF availableGeometry;
        double scaleFactor = 1.0;
        bool operator==(const Screen &other) const = default;
    };

    explicit ScreenInfoService(QString name = QStringLiteral("screen_info"), QObject *parent = nullptr)
        : PlatformService(std::move(name), parent) {}

    virtual QList<Screen> screens() const { return {primaryScreen()}; }
    virtual Screen primaryScreen() const {
        const QRectF area(0, 0, 1280, 720);
        return {area, area, 1.0};
    }
    // The screen that holds most of the app's window (the primary one when
    // there is no window).
    virtual Screen windowScreen() const { return primaryScreen(); }

Q_SIGNALS:
    void screensChanged();
};
