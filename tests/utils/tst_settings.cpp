#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include "settings_database_wait.h"
#include "wait_for.h"

#include "global.h"
#include "recording_ui_bridge.h"
#include "utils/database_helper.h"
#include "utils/secret_store.h"
#include "utils/settings.h"

using Json = nlohmann::ordered_json;

static QString js(const Json &value) { return QString::fromStdString(value.dump()); }

namespace {

QString documents() { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }

int configRows(const char *key) { return int(DatabaseHelper::query("Config", "key=?", {key}).size()); }

QString tokenFile() { return QDir(SecretStore::fileFolder()).filePath("token"); }

// A settings store as a start of the program makes it.
std::unique_ptr<Settings> startSettings() {
    auto settings = std::make_unique<Settings>();
    Tests::waitFor(settings->init());
    return settings;
}

// The value column of a key's row, "" when there is none.
QString storedValue(const char *key) {
    const auto rows = DatabaseHelper::query("Config", "key=?", {key});
    return rows.empty() ? QString() : QString::fromStdString(rows.back()["value"].get<std::string>());
}

// Child mode of the kill test: writes settings as fast as it can, each one
// waited for, and prints what was acknowledged. Every fifth step stores a
// focus record row and the setting that names it in one transaction.
int setUntilKilled(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    SecretStore::setBackend(SecretStore::Backend::File);
    if (!Tests::waitFor(DatabaseHelper::initDatabase()))
        return 2;
    Settings settings;
    Tests::waitFor(settings.init());
    // Long enough values that a commit takes a while: the kill often lands
    // inside one.
    const QString padding(4000, QLatin1Char('x'));
    for (int i = 0; i < 1000000; ++i) {
        if (i % 5 == 0) {
            const std::string name = "r" + std::to_string(i);
            Tests::waitFor(settings.setWith("killRecord", [name, i, padding](SqliteDatabase &db) {
                DatabaseHelper::insert(db, "ActionRecord", {{"name", name}, {"data", padding.toStdString()}});
                return QString::number(i);
            }));
            std::printf("ack killRecord %d\n", i);
        } else {
            const QString key = QStringLiteral("kill%1").arg(i % 7);
            Tests::waitFor(settings.set(key, QString::number(i) + QLatin1Char(' ') + padding));
            std::printf("ack %s %d\n", qPrintable(key), i);
        }
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { SecretStore::setBackend(SecretStore::Backend::File); }

    void init() { QVERIFY(Tests::waitFor(DatabaseHelper::initDatabase())); }

    void cleanup() {
        DatabaseHelper::close();
        QDir(documents()).removeRecursively();
        QDir().mkpath(documents());
        QDir(SecretStore::fileFolder()).removeRecursively();
    }

    void getAnswersDefaultsBeforeInit() {
        Settings settings;
        QCOMPARE(settings.get("darkMode"), QStringLiteral("system"));
        QCOMPARE(settings.get("lastHomeOpenPage"), QStringLiteral("scene"));
        QCOMPARE(settings.get("recentQuickFocus"), QStringLiteral("[]"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no value and no default for noSuchKey"));
        QCOMPARE(settings.get("noSuchKey"), QString());
    }

    void focusThemeAnswersBuiltInThemeForEmptyChoice() {
        auto settings = startSettings();
        QCOMPARE(settings->get("focusTheme"), QStringLiteral("zzz66d35-8048-46c8-8627-ac8d89a80ce9"));
        Tests::waitFor(settings->set("focusTheme", ""));
        QCOMPARE(settings->get("focusTheme"), QStringLiteral("a0b66d35-8048-46c8-8627-ac8d89a80ce9"));
        // Only focusTheme has this rule.
        Tests::waitFor(settings->set("fixedThemeColor", ""));
        QCOMPARE(settings->get("fixedThemeColor"), QString());
    }

    void setChangesMapAtOnceThenOneRow() {
        auto settings = startSettings();
        QSignalSpy changed(settings.get(), &Settings::changed);
        QCOMPARE(configRows("hideSchedule"), 0);
        auto task = settings->set("hideSchedule", "true");
        QCOMPARE(settings->get("hideSchedule"), QStringLiteral("true"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toString(), QStringLiteral("hideSchedule"));
        Tests::waitFor(task);
        QCOMPARE(configRows("hideSchedule"), 1);
        Tests::waitFor(settings->set("hideSchedule", "false"));
        const auto rows = DatabaseHelper::query("Config", "key=?", {"hideSchedule"});
        QCOMPARE(int(rows.size()), 1);
        QCOMPARE(js(rows[0]["value"]), js(Json("false")));
        // Two writes of a new key started together still leave one row.
        auto a = settings->set("boldMoreUI", "true");
        auto b = settings->set("boldMoreUI", "false");
        Tests::waitFor(a);
        Tests::waitFor(b);
        QCOMPARE(configRows("boldMoreUI"), 1);
        QCOMPARE(js(DatabaseHelper::query("Config", "key=?", {"boldMoreUI"})[0]["value"]), js(Json("false")));
    }

    void valuesSurviveARestart() {
        {
            auto settings = startSettings();
            Tests::waitFor(settings->set("locale", "en-US"));
            Tests::waitFor(settings->set("recentQuickFocus", R"([{"a":1}])"));
        }
        DatabaseHelper::close();
        QVERIFY(Tests::waitFor(DatabaseHelper::initDatabase()));
        auto settings = startSettings();
        QCOMPARE(settings->get("locale"), QStringLiteral("en-US"));
        QCOMPARE(settings->get("recentQuickFocus"), QStringLiteral(R"([{"a":1}])"));
        QCOMPARE(settings->map()->size(), int(DatabaseHelper::defaultConfig().size()));
    }

    void initTakesTheLastRowOfAKey() {
        DatabaseHelper::insert("Config", {{"key", "calendarViewMode"}, {"value", "month"}});
        DatabaseHelper::insert("Config", {{"key", "calendarViewMode"}, {"value", "week"}});
        DatabaseHelper::insert("Config", {{"key", "someOldKey"}, {"value", "x"}});
        auto settings = startSettings();
        QCOMPARE(settings->get("calendarViewMode"), QStringLiteral("week"));
        QCOMPARE(settings->get("someOldKey"), QStringLiteral("x"));
    }

    void initAppliesTextScale_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<double>("expected");
        QTest::newRow("1.1") << "1.1" << 1.1;
        QTest::newRow("0.9") << "0.9" << 0.9;
        QTest::newRow("unset") << QString() << 1.0;
        // Only the offered sizes: anything else reads as 1.0.
        QTest::newRow("100") << "100" << 1.0;
        QTest::newRow("inf") << "inf" << 1.0;
        QTest::newRow("nan") << "nan" << 1.0;
        QTest::newRow("zero") << "0" << 1.0;
        QTest::newRow("negative") << "-1.1" << 1.0;
        QTest::newRow("between") << "1.05" << 1.0;
        QTest::newRow("not a number") << "big" << 1.0;
    }
    void initAppliesTextScale() {
        QFETCH(QString, stored);
        QFETCH(double, expected);
        AppInfoProvider *provider = Global::instance()->appInfoProvider();
        provider->setTextScaleFactor(0.9);
        if (!stored.isNull())
            DatabaseHelper::insert("Config", {{"key", "textScaleFactor"}, {"value", stored.toStdString()}});
        auto settings = startSettings();
        QCOMPARE(provider->textScaleFactor(), expected);
        // The settings page sets the provider straight: the same rule.
        provider->setTextScaleFactor(0.9);
        provider->setTextScaleFactor(stored.toDouble());
        QCOMPARE(provider->textScaleFactor(), stored.isNull() ? 1.0 : expected);
    }

    void tokenStaysOutOfTheSettingsTable() {
        const QString secret = QStringLiteral("tok-1234567890");
        {
            auto settings = startSettings();
            QCOMPARE(settings->get("token"), QString());
            Tests::waitFor(settings->set("token", secret));
            QCOMPARE(settings->get("token"), secret);
        }
        QCOMPARE(configRows("token"), 0);
        for (const auto &row : DatabaseHelper::query("Config"))
            QVERIFY(row["value"].get<std::string>().find("tok-") == std::string::npos);

        QFile file(tokenFile());
        QVERIFY(file.exists());
        QCOMPARE(file.permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
                 QFileDevice::Permissions());
        QCOMPARE(QFile(SecretStore::fileFolder()).permissions() &
                     (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                      QFile::ExeOther),
                 QFileDevice::Permissions());

        auto again = startSettings();
        QCOMPARE(again->get("token"), secret);
        // Signing out removes the stored secret.
        Tests::waitFor(again->set("token", ""));
        QVERIFY(!QFile::exists(tokenFile()));
        QCOMPARE(startSettings()->get("token"), QString());
    }

    void tokenInAnOlderFileMovesToTheSecretStore() {
        DatabaseHelper::insert("Config", {{"key", "token"}, {"value", "legacy-token"}});
        auto settings = startSettings();
        QCOMPARE(settings->get("token"), QStringLiteral("legacy-token"));
        QCOMPARE(configRows("token"), 0);
        QFile file(tokenFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("legacy-token"));
    }

    // A write that fails (here the file turned read-only) fails its task,
    // keeps the new value in the map and is shown once as a toast for a run
    // of failures; after a write that worked, the next failure shows again.
    void failedWriteIsShownOnce() {
        RecordingUiBridge ui;
        auto settings = startSettings();
        Tests::runOnSettingsWorker("PRAGMA query_only = 1");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("storing showLunar failed: .*readonly"));
        auto task = settings->set("showLunar", "false");
        QVERIFY(!Tests::waitForException<DatabaseError>(task).isNull());
        QCOMPARE(settings->get("showLunar"), QStringLiteral("false"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("storing showLunar failed"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("storing hideSchedule failed"));
        settings->setValue("showLunar", "true");
        settings->setValue("hideSchedule", "true");
        QCOMPARE(settings->get("showLunar"), QStringLiteral("true"));
        QCOMPARE(ui.toasts.size(), 1);
        QVERIFY2(ui.toasts.first().first.startsWith(QStringLiteral("设置未能保存：")), qPrintable(ui.toasts.first().first));
        QVERIFY(ui.toasts.first().first.contains(QLatin1String("readonly")));

        Tests::runOnSettingsWorker("PRAGMA query_only = 0");
        Tests::waitFor(settings->set("showLunar", "false"));
        Tests::runOnSettingsWorker("PRAGMA query_only = 1");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("storing showLunar failed"));
        settings->setValue("showLunar", "true");
        Tests::settleSettingsDatabase();
        QCOMPARE(ui.toasts.size(), 2);
        Tests::runOnSettingsWorker("PRAGMA query_only = 0");
    }

    // Writes go to the worker thread in the order they were made: a read
    // handed over after them (a job, or the next start's read of the table)
    // sees them all, and of quick writes to one key the last one is stored.
    void writesAreStoredInOrderOffTheUiThread() {
        auto settings = startSettings();
        for (int i = 0; i < 40; ++i)
            settings->setValue("locale", QString::number(i));
        settings->setValue("hideSchedule", "true");
        auto last = settings->set("locale", "last");
        QCOMPARE(settings->get("locale"), QStringLiteral("last"));

        QThread *ranOn = nullptr;
        auto read = [&ranOn](SqliteDatabase &db) {
            ranOn = QThread::currentThread();
            return DatabaseHelper::query(db, "Config", "key=?", {"locale"});
        };
        const auto rows = Tests::waitFor(DatabaseHelper::onWorker(read));
        QVERIFY(ranOn && ranOn != QThread::currentThread());
        QCOMPARE(int(rows.size()), 1);
        QCOMPARE(js(rows[0]["value"]), js(Json("last")));
        // The read came after the last write, so that write is done.
        QVERIFY(last.isReady());

        // The next start, right after writes nobody waited for.
        settings->setValue("locale", "after");
        settings->setValue("boldMoreUI", "true");
        auto again = startSettings();
        QCOMPARE(again->get("locale"), QStringLiteral("after"));
        QCOMPARE(again->get("boldMoreUI"), QStringLiteral("true"));
        QCOMPARE(again->get("hideSchedule"), QStringLiteral("true"));
        QCOMPARE(storedValue("locale"), QStringLiteral("after"));
        QCOMPARE(configRows("locale"), 1);
    }

    // setWith keeps its own write and the setting together or neither; the
    // map follows once stored, unless a set() of the key came meanwhile.
    void setWithKeepsBothOrNeither() {
        auto settings = startSettings();
        const char *key = "current_action_record";
        auto stored = settings->setWith(key, [](SqliteDatabase &db) {
            DatabaseHelper::insert(db, "ActionRecord", {{"name", "kept"}});
            return QStringLiteral("with row");
        });
        QCOMPARE(settings->get(key), QString());
        Tests::waitFor(stored);
        QCOMPARE(settings->get(key), QStringLiteral("with row"));
        QCOMPARE(storedValue(key), QStringLiteral("with row"));
        QCOMPARE(int(DatabaseHelper::query("ActionRecord").size()), 1);

        auto failing = settings->setWith(key, [](SqliteDatabase &db) -> QString {
            DatabaseHelper::insert(db, "ActionRecord", {{"name", "dropped"}});
            throw std::runtime_error("the record is refused");
        });
        QCOMPARE(Tests::waitForException<std::runtime_error>(failing), QStringLiteral("the record is refused"));
        QCOMPARE(settings->get(key), QStringLiteral("with row"));
        QCOMPARE(storedValue(key), QStringLiteral("with row"));
        QCOMPARE(int(DatabaseHelper::query("ActionRecord").size()), 1);

        auto overtaken = settings->setWith(key, [](SqliteDatabase &) { return QStringLiteral("older"); });
        settings->setValue(key, "newer");
        Tests::waitFor(overtaken);
        Tests::settleSettingsDatabase();
        QCOMPARE(settings->get(key), QStringLiteral("newer"));
        QCOMPARE(storedValue(key), QStringLiteral("newer"));
    }

    // A process killed while the worker commits loses no write it had
    // acknowledged, and a setWith is in whole or not at all.
    void acknowledgedWritesSurviveAKill() {
        QTemporaryDir home;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home.path());
        environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
        environment.insert("XDG_DATA_HOME", home.filePath("data"));
        environment.insert("XDG_DOCUMENTS_DIR", home.filePath("Documents"));
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--set-until-killed")});
        QVERIFY(child.waitForStarted());
        QByteArray output;
        while (output.count('\n') < 150) {
            QVERIFY2(child.waitForReadyRead(20000), "the writer stopped acknowledging");
            output += child.readAllStandardOutput();
        }
        child.kill();  // SIGKILL: nothing is flushed or closed
        QVERIFY(child.waitForFinished(20000));
        output += child.readAllStandardOutput();
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        QHash<QString, int> acknowledged;  // the last acknowledged step per key
        for (const QByteArray &line : output.split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() == 3 && parts[0] == "ack")
                acknowledged.insert(QString::fromUtf8(parts[1]), parts[2].toInt());
        }
        QVERIFY(acknowledged.contains("killRecord"));
        QCOMPARE(acknowledged.size(), 8);
        // Each write was waited for: at most the one after the last
        // acknowledged step was on its way when the kill came.
        const int inFlight = *std::max_element(acknowledged.cbegin(), acknowledged.cend()) + 1;

        const QString file = home.filePath("Documents/database/tarvo.db");
        QVERIFY2(QFile::exists(file), qPrintable(file));
        SqliteDatabase db = SqliteDatabase::open(file);
        QCOMPARE(js(db.select("PRAGMA integrity_check")[0]["integrity_check"]), js(Json("ok")));
        QCOMPARE(js(db.select("PRAGMA journal_mode")[0]["journal_mode"]), js(Json("delete")));
        for (auto it = acknowledged.cbegin(); it != acknowledged.cend(); ++it) {
            const auto rows = db.select("SELECT value FROM Config WHERE key=?", {it.key().toStdString()});
            QCOMPARE(int(rows.size()), 1);
            // The acknowledged step, or the one on its way, which may have
            // reached the file before the kill.
            const int stored = QString::fromStdString(rows[0]["value"].get<std::string>()).section(' ', 0, 0).toInt();
            QVERIFY2(stored == it.value() || stored == inFlight,
                     qPrintable(QStringLiteral("%1: stored %2, acknowledged %3").arg(it.key()).arg(stored).arg(it.value())));
        }
        // Every stored record step has its row, and only those steps do.
        const int lastRecord = QString::fromStdString(
                                   db.select("SELECT value FROM Config WHERE key='killRecord'")[0]["value"].get<std::string>())
                                   .toInt();
        const auto records = db.select("SELECT name FROM ActionRecord ORDER BY id");
        QCOMPARE(int(records.size()), lastRecord / 5 + 1);
        QCOMPARE(js(records.back()["name"]), js(Json("r" + std::to_string(lastRecord))));
    }
};

int main(int argc, char **argv) {
    if (argc >= 2 && qstrcmp(argv[1], "--set-until-killed") == 0)
        return setUntilKilled(argc, argv);
    QGuiApplication app(argc, argv);
    TestSettings test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settings.moc"
