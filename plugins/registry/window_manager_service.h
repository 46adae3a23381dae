#pragma once

#include "platform_service.h"

// Window management as the app drives it. Today: the progress shown on the
// app's launcher/taskbar entry. The base class is the null form: it keeps the
// last value, shows nothing and reports itself unavailable.
class TARVO_PLUGINS_EXPORT WindowManagerService : public PlatformService {
    Q_OBJECT
public:
    explicit WindowManagerService(QString name = QStringLiteral("window_manager"), QObject *parent = nullptr)
        : PlatformService(std::move(name), parent) {}

    // 0.0 .. 1.0 is shown as a fraction (values above 1.0 are passed on as
    // they are and shown full); any negative value removes the progress.
    virtual void setProgressBar(double progress) { _progress = progress; }
    double progressBar() const { return _progress; }

private:
    double _progress = -1;
};
