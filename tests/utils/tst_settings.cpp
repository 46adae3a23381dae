#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include "wait_for.h"

#include "global.h"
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
    }
    void initAppliesTextScale() {
        QFETCH(QString, stored);
        QFETCH(double, expected);
        Global::instance()->appInfoProvider()->setTextScaleFactor(1.0);
        if (!stored.isNull())
            DatabaseHelper::insert("Config", {{"key", "textScaleFactor"}, {"value", stored.toStdString()}});
        auto settings = startSettings();
        QCOMPARE(Global::instance()->appInfoProvider()->textScaleFactor(), expected);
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

    void failedWriteFailsTheTaskAndKeepsTheMapValue() {
        auto settings = startSettings();
        DatabaseHelper::close();
        auto task = settings->set("showLunar", "false");
        QVERIFY(!Tests::waitForException<DatabaseError>(task).isNull());
        QCOMPARE(settings->get("showLunar"), QStringLiteral("false"));
        // The fire-and-forget form only logs.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("storing showLunar failed"));
        settings->setValue("showLunar", "true");
        QCOMPARE(settings->get("showLunar"), QStringLiteral("true"));
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
