#pragma once

#include <QByteArray>
#include <QColor>
#include <QObject>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

class FocusController;

// What a running focus shows and plays outside the focus screen: the
// notifications of a period change, a long pause and the finish; the tray
// icon with the minutes and the launcher progress; the background audio and
// the notification sounds; and the system mute and keep-screen-on request
// the focus asked for, remembered so that the finish undoes them (also after
// a restart). The controller owns one and calls it; the state machine itself
// stays in FocusController. Every platform call goes through FocusPlatform
// and is skipped where no service is registered.
class FocusFeedback : public QObject {
    Q_OBJECT
public:
    explicit FocusFeedback(FocusController *controller);

    // ---- notifications ----
    // The period that just ended (`endedType` "work" or "rest"): the next
    // period's sound and notification, when the settings ask for them.
    void modeChangeNotification(const QString &endedType);
    // At the finish: the finish notification with its sound, or, when finish
    // notifications are off, the background audio stops.
    void finishNotifications(bool complete, qint64 totalMs);
    // A pause lasting another 300 s: toast and notification.
    void longPauseReminder();
    static void cancelScheduledNotifications();

    // ---- tray and launcher ----
    // Launcher progress and tray icon, title and tooltip from the focus state.
    void updateLivePlatformUI();
    // Progress removed, tray icon back to the logo, and the system changes of
    // this focus undone.
    void cleanupPlatformIntegrations();

    // ---- system changes ----
    // Mutes the system for this focus (only when it is not muted already, so
    // that a mute of the user's own is never lifted) or lifts this focus's
    // mute. Returns whether the remembered state changed.
    bool setMuted(bool muted);
    // The do-not-disturb switch turned off: the system sound comes back,
    // whoever muted it.
    void unmute();
    bool setKeepScreenOn(bool on);
    bool mutedByFocus() const { return _mutedByFocus; }
    bool keepScreenOnByFocus() const { return _keepScreenOnByFocus; }
    // A resumed focus takes over what it had done before the restart; the
    // keep-screen-on request ended with the old process and is made again.
    void restoreSystemChanges(bool mutedByFocus, bool keepScreenOnByFocus);
    // A start without a running focus: a mute that a focus left behind (the
    // app ended before that focus could lift it) is lifted.
    static void liftMuteLeftByAFocus();

    // ---- audio ----
    // The background audio of the focus (the focus track when the setting
    // enhanceFocusStatusBackgroundMusic is "true").
    QCoro::Task<> startAudio();
    // Plays the sound a sound setting names; false for "system" outside the
    // settings page's preview (the notification brings that sound itself).
    // With `feedback`, the focus's own track comes back 10 s later.
    static bool playNotificationSound(const QString &settingKey, FocusFeedback *feedback = nullptr,
                                      bool isExample = false);
    // PNG of `bytes` with every pixel's colour replaced by `color`, keeping
    // its transparency.
    static QByteArray getTintImageByteData(const QColor &color, const QByteArray &bytes);
    // Writes the cover picture file and returns its URI.
    static QUrl getImageUriFromByteData(const QByteArray &bytes);

private:
    void showModeChangeNotification(const QString &endedType);
    void showFinishNotification(bool complete, qint64 totalMs);
    void updateProgressBar();
    void updateTrayIcon();
    static void rememberMute(bool muted);

    FocusController *_controller;
    bool _mutedByFocus = false;
    bool _keepScreenOnByFocus = false;
};
