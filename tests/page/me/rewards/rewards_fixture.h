#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QTest>
#include <stdexcept>

#include "app_globals.h"
#include "fake_api.h"
#include "fake_clock.h"
#include "fake_server.h"
#include "localization/better_localization.h"
#include "page/me/account_manager.h"
#include "page/me/backpack_manager.h"
#include "page/setting/api_provider/http_api.h"
#include "recording_ui_bridge.h"
#include "utils/database_helper.h"
#include "utils/online_config.h"
#include "utils/secret_store.h"
#include "utils/settings.h"
#include "wait_for.h"

// What the reward tests share: a fresh settings database, the fake API with
// the app pointed at it and its catalogue and tasks loaded through the online
// configuration, the recording UI bridge and a fake clock.
struct RewardsFixture {
    using Json = nlohmann::ordered_json;

    FakeServer server;
    FakeApi api{&server};
    RecordingUiBridge ui;
    FakeClock clock{QDateTime(QDate(2025, 3, 14), QTime(10, 30)).toMSecsSinceEpoch()};

    // Once per test executable.
    void start() {
        SecretStore::setBackend(SecretStore::Backend::File);
        QVERIFY(Tests::waitFor(DatabaseHelper::initDatabase()));
        Tests::waitFor(settings()->init());
        QVERIFY(server.start());
        api.pointAppHere();
        HttpApi::init();
        QVERIFY(Tests::waitFor(BetterLocalizationExtension::load()));
        settings()->setValue(QStringLiteral("locale"), QStringLiteral("zh-CN"));
        accounts()->setSyncSteps(AccountManager::SyncSteps{[] { return false; }, {}, {}, {}});
        QVERIFY(Tests::waitFor(OnlineConfig::load(true)));
    }
    // Before each test: the seeded server, nobody signed in, nothing recorded.
    void reset() {
        accounts()->setUser(nullptr);
        api.seed();
        server.resetControls();
        server.clearLog();
        ui.toasts.clear();
        ui.requests.clear();
        ui.pushes.clear();
        ui.pops = 0;
    }
    void signIn(const QString &token = QStringLiteral("token-user-1")) {
        settings()->setValue(QStringLiteral("token"), token); // what reloadInfo signs in with
        Tests::waitFor(accounts()->loginAndWait(token, true));
        QVERIFY(accounts()->isSignedIn());
        // The login reads the backpack on its own: let that finish first.
        // Under load a second read (the account refresh) may already have gone out.
        QTRY_VERIFY_WITH_TIMEOUT(server.requestsTo(QStringLiteral("/backpack/get_backpack")).size() >= 1, 15000);
        QTest::qWait(30);
        server.clearLog();
    }

    static AccountManager *accounts() { return Tests::appAccounts(); }
    static Settings *settings() { return Tests::appSettings(); }
    static BackpackManager *backpack() { return Tests::appBackpack(); }

    int count(const QString &path) const { return int(server.requestsTo(path).size()); }
    QString query(const QString &path, const char *key, int index = -1) const {
        const auto requests = server.requestsTo(path);
        if (requests.isEmpty())
            return {};
        const auto &request = index < 0 ? requests.last() : requests.at(index);
        return request.query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
    }
    QStringList toastTexts() const {
        QStringList out;
        for (const auto &t : ui.toasts)
            out << t.first;
        return out;
    }

    // Runs a task to its end: replies arrive on the event loop while the fake
    // clock moves on a millisecond per turn (pauses between claims pass).
    template <typename T> T drive(QCoro::Task<T> task) {
        for (int i = 0; i < 20000 && !task.isReady(); ++i) {
            QCoreApplication::processEvents();
            clock.advance(1);
        }
        if (!task.isReady())
            throw std::logic_error("the task did not finish");
        return Tests::waitFor(std::move(task));
    }
    // The same for a task expected to end with an exception of type E: its
    // text (null, and the test failed, when it ends otherwise).
    template <typename E, typename T> QString driveException(QCoro::Task<T> task) {
        for (int i = 0; i < 20000 && !task.isReady(); ++i) {
            QCoreApplication::processEvents();
            clock.advance(1);
        }
        return Tests::waitForException<E>(std::move(task));
    }

    // A history entry of the task history at a local date and time.
    void addCheckIn(const QDateTime &at, int taskId = 1, int accountId = 1) {
        api.addTaskHistory(accountId, 2, taskId, at.toSecsSinceEpoch());
    }
};
