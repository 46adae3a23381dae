/*
 * Checks when the weekly cloud backup fires and how the account manager handles login and logout.
 * A backup is detected only through its stored last-run time: the test fixes the clock, calls the
 * check and compares that setting with the fake time or its earlier value. Settings and the
 * account manager are shared by all tests, so their state is reset before each one.
 */
#include <QSignalSpy>
#include <QTest>

#include "app_globals.h"
#include "fake_clock.h"
#include "page/me/account_manager.h"
#include "page/setting/auto_backup_check.h"
#include "utils/database_helper.h"
#include "utils/secret_store.h"
#include "utils/settings.h"
#include "wait_for.h"

namespace {
constexpr qint64 kDay = 24 * 3600 * 1000;
// 2024-03-01 12:00 in Asia/Shanghai.
constexpr qint64 kStart = 1709265600000;
} // namespace

class TestAutoBackupCheck : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        SecretStore::setBackend(SecretStore::Backend::File);
        QVERIFY(Tests::waitFor(DatabaseHelper::initDatabase()));
        Tests::waitFor(Tests::appSettings()->init());
    }

    // Qt Test calls this before every test function and every data row, so each row starts signed
    // out, switched on and last backed up at kStart.
    void init() {
        Tests::appAccounts()->setUser(nullptr);
        Settings *settings = Tests::appSettings();
        Tests::waitFor(settings->set("autoBackupToCloudWeekly", "true"));
        Tests::waitFor(settings->set("autoBackupToCloudWeeklyLastTime", QString::number(kStart)));
    }

    void runsOnlyWhenSignedInEnabledAndDue_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<qint64>("elapsed");
        QTest::addColumn<bool>("runs");
        QTest::newRow("signed out") << false << "true" << 30 * kDay << false;
        QTest::newRow("switched off") << true << "false" << 30 * kDay << false;
        // This row and the next two pin the boundary: 604799999 ms after kStart is too early,
        // 604800000 ms is due.
        QTest::newRow("six days 23 hours") << true << "true" << 7 * kDay - 3600000 << false;
        QTest::newRow("one ms short of seven days") << true << "true" << 7 * kDay - 1 << false;
        QTest::newRow("seven days") << true << "true" << 7 * kDay << true;
        QTest::newRow("never backed up") << true << "true" << qint64(-1) << true;
    }
    void runsOnlyWhenSignedInEnabledAndDue() {
        QFETCH(bool, signedIn);
        QFETCH(QString, enabled);
        QFETCH(qint64, elapsed);
        QFETCH(bool, runs);
        Settings *settings = Tests::appSettings();
        Tests::waitFor(settings->set("autoBackupToCloudWeekly", enabled));
        // A negative elapsed marks the never-backed-up row: the stored time becomes 0 while the
        // clock stays at kStart.
        if (elapsed < 0) {
            Tests::waitFor(settings->set("autoBackupToCloudWeeklyLastTime", "0"));
            elapsed = 0;
        }
        if (signedIn)
            Tests::appAccounts()->setUser(new User("t", UserBasicInfo{}));
        // Read after the setup above, so rows that must not run compare against the value actually
        // stored.
        const QString before = settings->get("autoBackupToCloudWeeklyLastTime");
        FakeClock clock(kStart + elapsed);
        AutoBackupCheck::checkAutoBackup();
        QCOMPARE(settings->get("autoBackupToCloudWeeklyLastTime"), runs ? QString::number(clock.nowMs()) : before);
    }

    void accountManagerIgnoresEmptyTokenAndLogsOut() {
        AccountManager *manager = Tests::appAccounts();
        QSignalSpy requested(manager, &AccountManager::loginRequested);
        manager->login(QString());
        QCOMPARE(requested.count(), 0);
        QVERIFY(!manager->user());
        manager->login("abc");
        QCOMPARE(requested.count(), 1);

        // Stored first so that the final comparison proves logout cleared it.
        Tests::waitFor(Tests::appSettings()->set("token", "abc"));
        manager->setUser(new User("abc", UserBasicInfo{}));
        // Created after setUser so that only signals from logout are counted.
        QSignalSpy userChanged(manager, &AccountManager::userChanged);
        manager->logout();
        QVERIFY(!manager->user());
        QCOMPARE(userChanged.count(), 1);
        QCOMPARE(Tests::appSettings()->get("token"), QString());
    }

};

QTEST_MAIN(TestAutoBackupCheck)
#include "tst_auto_backup_check.moc"
