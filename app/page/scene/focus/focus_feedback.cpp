/*
 * Turns the state of a running focus into notifications, sounds, tray and launcher output, and
 * tracks the mute and the keep-screen-on request made for it. Texts, colour and kind come from the
 * controller, times and period type from the shared FocusState, and settings are read anew at each
 * use. Notification sounds and the focus's own track share one MyAudioHandler, so one stops the
 * other, and a delayed callback brings the track back. The mute is held in a member flag and in a
 * stored preference, which the instance methods change together so that a later process can still
 * lift it.
 */
#include "page/scene/focus/focus_feedback.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <cmath>

#include "app_host.h"
#include "global.h"
#include "localization/better_localization.h"
#include "page/scene/focus/focus_controller.h"
#include "page/scene/focus/focus_json.h"
#include "page/scene/focus/focus_log.h"
#include "page/scene/focus/focus_platform.h"
#include "page/scene/focus/focus_state.h"
#include "page/scene/focus/focus_state_keys.h"
#include "page/scene/focus/my_audio_handler.h"
#include "utils/clock.h"
#include "utils/format_helper.h"
#include "utils/json_text.h"
#include "utils/settings.h"
#include "utils/ui_bridge.h"

using FocusJson::Json;
namespace Key = FocusStateKey;

namespace {

QString setting(const QString &key) { return Global::instance()->settings()->get(key); }
bool settingIsTrue(const QString &key) { return setting(key) == QLatin1String("true"); }

// Whole units, halves away from zero.
qint64 roundedDiv(qint64 value, double by) { return std::llround(double(value) / by); }

QString soundTypeOf(const QString &settingKey) {
    return jsonToText(FocusJson::parse(setting(settingKey)).value("type", Json("")));
}

// Where a mute made by a focus is remembered outside the running-focus
// snapshot, so that a start without a running focus can lift it.
const char *const kMutedByFocusPreference = "focus/systemMutedByFocus";

} // namespace

// The controller is also the QObject parent, so it deletes this object and _controller needs no
// null check in the methods here.
FocusFeedback::FocusFeedback(FocusController *controller) : QObject(controller), _controller(controller) {}

// ---- notifications ----------------------------------------------------------

void FocusFeedback::cancelScheduledNotifications() { FocusPlatform::cancelScheduledNotifications(); }

// An ended work period selects the rest settings, and every other type the focus ones. The sound
// is started before the notification is shown; when the setting is off, neither happens and the
// audio that is playing goes on.
void FocusFeedback::modeChangeNotification(const QString &endedType) {
    const bool workEnded = endedType == QLatin1String(FocusEntryType::work);
    if (!settingIsTrue(workEnded ? QStringLiteral("showRestStartNotification")
                                 : QStringLiteral("showWorkStartNotification")))
        return;
    playNotificationSound(workEnded ? QStringLiteral("restNotificationSound") : QStringLiteral("focusNotificationSound"),
                          this);
    // The sound call's result can be ignored here, because the notification works out for itself
    // whether it has to bring the system sound.
    showModeChangeNotification(endedType);
}

void FocusFeedback::showModeChangeNotification(const QString &endedType) {
    // Scheduled notifications are cancelled before the immediate one is shown;
    // showFinishNotification keeps the same order.
    cancelScheduledNotifications();
    const QString soundKey = endedType == QLatin1String(FocusEntryType::work) ? QStringLiteral("restNotificationSound")
                                                                             : QStringLiteral("focusNotificationSound");
    // The two bodies are shown as written.
    FocusPlatform::showNotification(_controller->action().name,
                                    endedType == QLatin1String(FocusEntryType::rest) ? QStringLiteral("专注时间到！")
                                                                                    : QStringLiteral("休息时间到！"),
                                    soundTypeOf(soundKey) != QLatin1String("system"));
}

void FocusFeedback::finishNotifications(bool complete, qint64 totalMs) {
    if (settingIsTrue(QStringLiteral("showFocusFinishNotification"))) {
        // Passing this object also arms the 10 s return of the track, but that callback checks for
        // a finishing or finished focus and then leaves the audio alone.
        playNotificationSound(QStringLiteral("finishNotificationSound"), this);
        showFinishNotification(complete, totalMs);
    } else {
        MyAudioHandler::instance()->stop();
    }
}

void FocusFeedback::showFinishNotification(bool complete, qint64 totalMs) {
    cancelScheduledNotifications();
    const QString title = _controller->action().name + QStringLiteral(" · ") +
                          (complete ? i18n(QStringLiteral("专注已完成")) : i18n(QStringLiteral("专注已结束")));
    // Milliseconds become whole minutes, with halves rounded up: 1530000 ms is 25.5 minutes and is
    // shown as 26.
    const QString body = i18n(QStringLiteral("本次专注: ")) + FormatHelper::minuteToHourMinute(int(roundedDiv(totalMs, 60000.0)));
    FocusPlatform::showNotification(title, body,
                                    soundTypeOf(QStringLiteral("finishNotificationSound")) != QLatin1String("system"),
                                    i18n(QStringLiteral("专注完成")));
}

void FocusFeedback::longPauseReminder() {
    UiBridge::instance()->toast(i18n(QStringLiteral("不要暂停太久哦～")), 2000);
    FocusPlatform::showNotification(i18n(QStringLiteral("专注暂停时长提醒")), i18n(QStringLiteral("不要暂停太久哦～")),
                                    true, i18n(QStringLiteral("专注暂停时长提醒")));
}

// ---- tray and launcher ------------------------------------------------------

void FocusFeedback::updateLivePlatformUI() {
    updateProgressBar();
    updateTrayIcon();
}

void FocusFeedback::updateProgressBar() {
    FocusState *state = FocusState::instance();
    // Count-up focuses and pauses keep this full bar, since only a running pomodoro period has a
    // length to measure against.
    double progress = 1.0;
    if (_controller->actionName() == FocusKind::pomodoro &&
        state->text(Key::nowType) != QLatin1String(FocusEntryType::pause)) {
        const qint64 length = FocusController::getNowTypeTotalTime();
        // A length below 1 ms would make the division meaningless, so it counts as full. Otherwise
        // 600000 ms past of a 1500000 ms period gives 0.4.
        progress = length < 1 ? 1.0
                              : double(FocusController::getCurrentWorkOrRestPastTime(state->timeline())) / double(length);
    }
    FocusPlatform::setProgressBar(progress);
}

void FocusFeedback::updateTrayIcon() {
    FocusState *state = FocusState::instance();
    const QString kind = _controller->actionName();
    qint64 seconds = 0;
    qint64 minutes = 0;
    if (kind == FocusKind::pomodoro) {
        seconds = roundedDiv(state->integer(Key::remainTime), 1000.0);
        // The remaining time can drop below zero once a period is overrun; the absolute value
        // keeps a minus sign out of the icon's file name.
        minutes = std::llabs(roundedDiv(seconds, 60.0));
    } else if (kind == FocusKind::countUp) {
        seconds = roundedDiv(state->integer(Key::pastTime), 1000.0);
        minutes = roundedDiv(seconds, 60.0);
    }
    // The icon changes only on a full minute and otherwise stays as it was. A remaining time of
    // 1499600 ms rounds to 1500 s, a multiple of 60, and picks timer_25.ico; 1499 s changes
    // nothing. From 100 minutes on, the 99+ icon is used.
    if (seconds % 60 == 0)
        FocusPlatform::setTrayIcon(QStringLiteral("assets/image/tray_icon/timer_") +
                                   (minutes <= 99 ? QString::number(minutes) : QStringLiteral("99+")) +
                                   QStringLiteral(".ico"));
    // Title and tooltip follow the period type on every call, not just on full minutes, so a pause
    // shows at once. A type that is none of the three clears both.
    const QString nowType = state->text(Key::nowType);
    const QString name = _controller->action().name;
    if (nowType == QLatin1String(FocusEntryType::work)) {
        FocusPlatform::setTrayTitle(name);
        FocusPlatform::setTrayToolTip(QStringLiteral("专注中 · ") + name);
    } else if (nowType == QLatin1String(FocusEntryType::rest)) {
        FocusPlatform::setTrayTitle(i18n(QStringLiteral("休息中")));
        FocusPlatform::setTrayToolTip(QStringLiteral("休息中 · ") + name);
    } else if (nowType == QLatin1String(FocusEntryType::pause)) {
        FocusPlatform::setTrayTitle(i18n(QStringLiteral("已暂停")));
        FocusPlatform::setTrayToolTip(QStringLiteral("已暂停 · ") + name);
    } else {
        FocusPlatform::setTrayTitle(QString());
        FocusPlatform::setTrayToolTip(QString());
    }
}

// Can be run twice: the two system changes are guarded by their flags, so a second call finds
// nothing left to undo.
void FocusFeedback::cleanupPlatformIntegrations() {
    FocusPlatform::setProgressBar(-1);
    FocusPlatform::resetSystemTrayIcon();
    // Undo what this focus did to the system, and only that.
    setMuted(false);
    setKeepScreenOn(false);
}

// ---- system changes ---------------------------------------------------------

void FocusFeedback::rememberMute(bool muted) {
    // The key is removed rather than set to false, as liftMuteLeftByAFocus reads a missing key as
    // false.
    QSettings prefs;
    if (muted)
        prefs.setValue(QLatin1String(kMutedByFocusPreference), true);
    else
        prefs.remove(QLatin1String(kMutedByFocusPreference));
    // Written at once: the point is to survive an app that ends abruptly.
    prefs.sync();
}

bool FocusFeedback::setMuted(bool muted) {
    if (muted) {
        // Returning before the flag is set is what protects a mute that was there first: the later
        // setMuted(false) then finds _mutedByFocus false and leaves the system alone.
        if (_mutedByFocus || FocusPlatform::isSystemMuted())
            return false;
        FocusPlatform::setSystemMuted(true);
        _mutedByFocus = true;
        rememberMute(true);
        return true;
    }
    if (!_mutedByFocus)
        return false;
    FocusPlatform::setSystemMuted(false);
    _mutedByFocus = false;
    rememberMute(false);
    return true;
}

// Unlike setMuted(false), this reaches the platform even when the flag is not set. Clearing the
// flag as well keeps the clean-up at the finish from lifting a mute the user makes later.
void FocusFeedback::unmute() {
    FocusPlatform::setSystemMuted(false);
    if (_mutedByFocus) {
        _mutedByFocus = false;
        rememberMute(false);
    }
}

bool FocusFeedback::setKeepScreenOn(bool on) {
    // Repeated requests for the same state stop here, so the platform sees only real changes and
    // the result tells the caller whether there is something new to save.
    if (on == _keepScreenOnByFocus)
        return false;
    FocusPlatform::setKeepScreenOn(on);
    _keepScreenOnByFocus = on;
    return true;
}

// Only ownership of the mute is taken over, without muting again, so the finish will lift it. The
// screen request goes through setKeepScreenOn, which calls the platform because the flag starts
// out false in a new object.
void FocusFeedback::restoreSystemChanges(bool mutedByFocus, bool keepScreenOnByFocus) {
    if (mutedByFocus && !_mutedByFocus) {
        _mutedByFocus = true;
        rememberMute(true);
    }
    if (keepScreenOnByFocus)
        setKeepScreenOn(true);
}

void FocusFeedback::liftMuteLeftByAFocus() {
    QSettings prefs;
    if (!prefs.value(QLatin1String(kMutedByFocusPreference), false).toBool())
        return;
    qCInfo(lcFocus, "lifting the system mute a focus left behind");
    // The sound may have been turned on again in the meantime, so the platform is called only if
    // it is still muted. The preference is dropped either way, otherwise the next start would lift
    // a mute that is not the focus's.
    if (FocusPlatform::isSystemMuted())
        FocusPlatform::setSystemMuted(false);
    rememberMute(false);
}

// ---- audio ------------------------------------------------------------------

QByteArray FocusFeedback::getTintImageByteData(const QColor &color, const QByteArray &bytes) {
    QImage image;
    if (!image.loadFromData(bytes))
        return {};
    // An ARGB target gives even a picture without an alpha channel a transparent canvas to be
    // composed on.
    QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is encoded, as painting has to be
        // finished by then.
        QPainter p(&out);
        p.drawImage(0, 0, image);
        // SourceIn keeps the fill only in proportion to the alpha already drawn: with an opaque
        // colour, a half-transparent pixel stays half transparent and a clear one stays clear.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(out.rect(), color);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    out.save(&buffer, "PNG");
    return png;
}

QUrl FocusFeedback::getImageUriFromByteData(const QByteArray &bytes) {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir().mkpath(dir);
    const QString path = dir + QStringLiteral("/file_01.png");
    // The name is fixed, so each cover replaces the last. QSaveFile swaps the new file in only on
    // commit, so a failed write leaves the previous picture whole and yields an empty URL.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(bytes);
    if (!file.commit())
        return {};
    return QUrl::fromLocalFile(path);
}

// Nothing is awaited in here, and a QCoro task starts at once, so all of it has run when the call
// returns.
QCoro::Task<> FocusFeedback::startAudio() {
    MyAudioHandler *handler = MyAudioHandler::instance();
    handler->setRepeatMode(MyAudioHandler::RepeatAll);
    // Stopping comes before the setting is read, so with background music off this call still
    // silences whatever was playing.
    handler->stop();
    if (!settingIsTrue(QStringLiteral("enhanceFocusStatusBackgroundMusic")))
        co_return;
    QUrl artUri;
    QFile cover(QDir(AppHost::dataDir()).filePath(QStringLiteral("assets/image/white_noise_art.webp")));
    // The cover is optional: if it cannot be read, decoded or written, artUri stays empty and the
    // track plays without it.
    if (cover.open(QIODevice::ReadOnly)) {
        const QByteArray tinted = getTintImageByteData(_controller->color(), cover.readAll());
        if (!tinted.isEmpty())
            artUri = getImageUriFromByteData(tinted);
    }
    MediaItem item;
    item.id = QString();
    item.title = _controller->action().name;
    item.album = i18n(QStringLiteral("Tarvo · 专注中"));
    item.artist = item.album;
    item.artUri = artUri;
    // A pomodoro passes the milliseconds left at this moment, so a track restarted in mid-period
    // gets the shorter duration. Other kinds have no known end and pass -1.
    item.duration = _controller->actionName() == FocusKind::pomodoro ? FocusState::instance()->integer(Key::remainTime)
                                                                      : -1;
    handler->playMediaItem(item);
}

bool FocusFeedback::playNotificationSound(const QString &settingKey, FocusFeedback *feedback, bool isExample) {
    const Json sound = FocusJson::parse(setting(settingKey));
    MyAudioHandler *handler = MyAudioHandler::instance();
    // Happens before the type is looked at, so "none" also silences the current audio.
    handler->stop();
    const QString type = jsonToText(sound.value("type", Json("")));
    if (type == QLatin1String("none"))
        return true;
    if (type == QLatin1String("system")) {
        if (!isExample)
            return false;
        FocusPlatform::showNotification(i18n(QStringLiteral("系统通知音效示例")), QString(), false);
        return true;
    }
    if (type == QLatin1String("built-in")) {
        // A notification sound is played once; startAudio sets RepeatAll again when the track
        // returns.
        handler->setRepeatMode(MyAudioHandler::RepeatNone);
        MediaItem item;
        item.id = QStringLiteral("assets/audio/notification/") + jsonToText(sound.value("data", Json("")));
        item.title = i18n(QStringLiteral("Tarvo状态提示"));
        item.album = i18n(QStringLiteral("专注状态提示"));
        item.artist = i18n(QStringLiteral("Tarvo"));
        handler->playMediaItem(item);
        if (feedback) {
            // The focus's own track comes back once the sound is over.
            QPointer<FocusFeedback> self(feedback);
            // The QPointer turns null if the feedback object is deleted during the wait. The
            // finish checks matter as well, since otherwise the track could start again after the
            // focus has ended.
            Clock::singleShot(10000, feedback, [self] {
                FocusController *controller = self ? self->_controller : nullptr;
                if (!controller || controller->isFinishing() ||
                    FocusState::instance()->data()->value(Key::isFinished).toBool())
                    return;
                QCoro::connect(self->startAudio(), self.data(), [] {});
            });
        }
        return true;
    }
    return true;
}
