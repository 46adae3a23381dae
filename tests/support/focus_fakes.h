/*
 * Keeps what focus code asks of its surroundings in public lists and counters that a test reads
 * afterwards. The tray, window, mute and keep-screen-on fakes pass each call on to their base
 * class before recording it, while the notification and audio fakes only record. The record store
 * and the reward provider make themselves the current instance for their lifetime, whereas the
 * platform fakes go through the plug-in registry. Public switches make inserts or claims fail, and
 * can hold an insert back.
 */
#pragma once

// Recording stand-ins for the platform services, the audio player, the
// record store and the reward side of a focus. Header-only; a test installs
// the ones it needs with FocusFakes::install() (with the app's desktop side
// of Global, which resets the tray) and drops them with
// PluginRegistry::instance()->clear().

#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

#include "app_globals.h"
#include "fake_clock.h"
#include "page/scene/focus/focus_record_store.h"
#include "page/scene/focus/focus_rewards.h"
#include "keep_screen_on_service.h"
#include "media_session_service.h"
#include "notification_service.h"
#include "plugin_registry.h"
#include "page/scene/focus/qt_audio_player.h"
#include "system_mute_service.h"
#include "system_tray_service.h"
#include "utils/desktop/desktop_integration.h"
#include "window_manager_service.h"

// One show() call, flattened. show() fills it by position, so the order of the fields matters.
struct ShownNotification {
    int id;
    QString title;
    QString body;
    bool silent;
    QString thirdLine;
};

class RecordingNotificationService : public NotificationService {
public:
    void show(int id, const QString &title, const QString &body, const Details &details) override {
        shown.append({id, title, body, details.silent, details.thirdLine});
        log.append(QStringLiteral("show:") + title);
    }
    void cancel(int id) override {
        cancelled.append(id);
        // Folds neighbouring cancels into one entry: show A, cancel 1, cancel 2, show B is logged
        // as show:A, cancel, show:B. The expected order then does not depend on how many ids are
        // cancelled; those are in the other list.
        if (log.isEmpty() || log.last() != QLatin1String("cancel"))
            log.append(QStringLiteral("cancel"));
    }
    QList<ShownNotification> shown;
    QList<int> cancelled;
    QStringList log; // shows and runs of cancels, in order
};

// Repeated icons are kept, so a test can see a redundant change as well as the final icon.
class RecordingSystemTray : public SystemTrayService {
public:
    void setIcon(const QString &asset) override {
        SystemTrayService::setIcon(asset);
        icons.append(asset);
    }
    QStringList icons;
};

class RecordingWindowManager : public WindowManagerService {
public:
    void setProgressBar(double progress) override {
        WindowManagerService::setProgressBar(progress);
        // Recorded as passed in, with no clamping or rounding.
        progressValues.append(progress);
    }
    QList<double> progressValues;
};

class RecordingMuteService : public SystemMuteService {
public:
    void setMuted(bool muted) override {
        SystemMuteService::setMuted(muted);
        // The whole sequence is kept, so a test can check that a mute was later undone and not
        // just the last state.
        calls.append(muted);
    }
    QList<bool> calls;
};

class RecordingKeepScreenOn : public KeepScreenOnService {
public:
    void setKeepScreenOn(bool on) override {
        KeepScreenOnService::setKeepScreenOn(on);
        calls.append(on);
    }
    QList<bool> calls;
};

// Makes no sound and never ends by itself: after play() it reports playing until stop() is called.
// The counters count calls, not changes of state, so two play() calls in a row give plays == 2.
class FakeAudioPlayer : public AudioPlayer {
public:
    void setSource(const QUrl &source) override {
        // Changing the source leaves the playing state and the counters alone.
        _source = source;
        sources.append(source);
    }
    QUrl source() const override { return _source; }
    void play() override {
        _playing = true;
        ++plays;
    }
    void stop() override {
        _playing = false;
        ++stops;
    }
    bool isPlaying() const override { return _playing; }
    void setLooping(bool looping) override { _looping = looping; }
    bool isLooping() const override { return _looping; }
    void setVolume(double volume) override { _volume = volume; }
    double volume() const override { return _volume; }

    QList<QUrl> sources;
    int plays = 0;
    int stops = 0;

private:
    QUrl _source;
    bool _playing = false;
    bool _looping = false;
    double _volume = 1.0;
};

// Keeps what a finished focus stores. `failInserts` makes the row insert
// fail; `holdMs` makes it complete that much later on the process clock.
class RecordingRecordStore : public FocusRecordStore {
public:
    RecordingRecordStore() { FocusRecordStore::setInstance(this); }
    // Clears the slot whoever holds it, so the lifetimes of two such stores must not overlap.
    ~RecordingRecordStore() override { FocusRecordStore::setInstance(nullptr); }

    QCoro::Task<qint64> insertActionRecord(const FocusJson::Json &row, const FocusJson::Json &snapshot) override {
        // Counted before the hold and the failure, so a count above rows.size() tells of an insert
        // that is still held or has failed.
        ++insertCalls;
        // The wait is on the process clock, so under a fake clock the insert completes only when a
        // test moves the time. Both arguments are references read after the wait: the caller has
        // to keep them alive until the task is done. The failure switch is also read afterwards,
        // so it can still be set during the hold.
        if (holdMs > 0)
            co_await Clock::sleep(holdMs);
        if (failInserts)
            throw std::runtime_error("disk full");
        rows.push_back(row);
        snapshots.push_back(snapshot);
        // Ids count from 1: the first insert returns 1 and its row is rows[0].
        co_return qint64(rows.size());
    }
    QCoro::Task<> putBoxData(const FocusJson::Json &boxData) override {
        // The failure and hold switches do not apply here; they act on the row insert alone.
        items.push_back(boxData);
        co_return;
    }

    std::vector<FocusJson::Json> rows;
    std::vector<FocusJson::Json> snapshots; // handed on with each row
    std::vector<FocusJson::Json> items;
    int insertCalls = 0;
    bool failInserts = false;
    qint64 holdMs = 0;
};

class FakeRewardProvider : public FocusRewardProvider {
public:
    FakeRewardProvider() { FocusRewardProvider::setInstance(this); }
    ~FakeRewardProvider() override { FocusRewardProvider::setInstance(nullptr); }

    bool isLoggedIn() override { return loggedIn; }
    // Grants the same rewards whichever kinds are asked for, and grants them again on a further
    // claim.
    QCoro::Task<QList<Item>> getRewards(const QStringList &kinds) override {
        // Recorded before the failure, so a test can also see what a failed claim asked for.
        claims.append(kinds);
        if (failClaims)
            throw std::runtime_error("network error");
        QList<Item> granted = rewards; // g++ 12 moves members out of co_return
        co_return granted;
    }
    int dailyFocusTimeInMinutes() override { return minutesToday; }
    // Fixed, so a test puts the day below or above it through minutesToday.
    int highestDailyFocusTimeThreshold() override { return 90; }
    void onGetItems(const QList<Item> &items) override { shownItems.append(items); }

    bool loggedIn = true;
    bool failClaims = false;
    int minutesToday = 0;
    QList<Item> rewards;
    QList<QStringList> claims;
    QList<QList<Item>> shownItems;
};

// The platform fakes, registered in the plug-in registry.
struct FocusFakes {
    // Typed handles for reading the records. The struct deletes none of the services, and copying
    // it copies just the pointers.
    RecordingNotificationService *notifications = nullptr;
    RecordingSystemTray *tray = nullptr;
    RecordingWindowManager *window = nullptr;
    RecordingMuteService *mute = nullptr;
    RecordingKeepScreenOn *keepScreenOn = nullptr;
    MediaSessionService *mediaSession = nullptr;

    static FocusFakes install() {
        FocusFakes f;
        PluginRegistry *r = PluginRegistry::instance();
        // Comes first, so that services from an earlier test do not stay registered beside these.
        r->clear();
        // Assigning inside the call keeps the pointer under its recording type while the registry
        // takes the same object.
        r->addService(f.notifications = new RecordingNotificationService());
        r->addService(f.tray = new RecordingSystemTray());
        r->addService(f.window = new RecordingWindowManager());
        r->addService(f.mute = new RecordingMuteService());
        r->addService(f.keepScreenOn = new RecordingKeepScreenOn());
        // The media session is the ordinary class, with nothing recorded.
        r->addService(f.mediaSession = new MediaSessionService());
        // Handed over by address, so it has to outlive this call. As a static it is shared by
        // repeated installs and lasts until the process ends.
        static DesktopIntegration desktop;
        Tests::setAppDesktopShell(&desktop);
        return f;
    }
};
