// The agreement dialog, the language picker and the notification-sound
// picker over the recording UI bridge, the real settings database and the
// fake configuration server.
#include <QTest>

#include "app_globals.h"
#include "fake_api.h"
#include "fake_platform.h"
#include "fake_server.h"
#include "focus_fakes.h"
#include "localization/better_localization.h"
#include "page/scene/focus/my_audio_handler.h"
#include "page/setting/agreement_dialog.h"
#include "page/setting/language_dialog.h"
#include "page/setting/notification_sound_dialog.h"
#include "page/setting/setting_page_state.h"
#include "page/setting/welcome_page_state.h"
#include "recording_ui_bridge.h"
#include "utils/database_helper.h"
#include "utils/secret_store.h"
#include "utils/settings.h"
#include "wait_for.h"

// One server, one UI bridge and one settings store serve all the tests here, so a value or an open
// dialog left by one test is seen by the next. init() therefore resets the locale and the
// recordings, and tests that leave a dialog open close it themselves.
class TestSettingDialogs : public QObject {
    Q_OBJECT

    FakeServer server;
    // Holds the address of server, so it stays declared after it: members are built in this order
    // and destroyed in reverse.
    FakeApi api{&server};
    RecordingUiBridge ui;
    std::unique_ptr<FakePlatform> platform;

    Settings *settings() const { return Tests::appSettings(); }
    // Searches from the newest request backwards, so an earlier dialog of the same kind is passed
    // over. The pointer goes into ui.requests: read it before that list is cleared or grows. Null
    // means no such request was recorded.
    const RecordingUiBridge::Request *last(const QString &kind) const {
        for (qsizetype i = ui.requests.size() - 1; i >= 0; --i)
            if (ui.requests[i].kind == kind)
                return &ui.requests[i];
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase() {
        SecretStore::setBackend(SecretStore::Backend::File);
        QVERIFY(Tests::waitFor(DatabaseHelper::initDatabase()));
        Tests::waitFor(settings()->init());
        QVERIFY(server.start());
        // Comes after start(), because the app is aimed at the running fake server; requests made
        // before this line would not go there.
        api.pointAppHere();
        QVERIFY(Tests::waitFor(BetterLocalizationExtension::load()));
    }
    void init() {
        platform = std::make_unique<FakePlatform>();
        // The stored locale outlives a test, and two tests switch it to "en-US"; without this
        // reset the later ones would start in English.
        settings()->setValue(QStringLiteral("locale"), QStringLiteral("zh-CN"));
        ui.toasts.clear();
        ui.requests.clear();
        ui.popsToHome = 0;
        ui.closedRequests.clear();
        server.clearLog();
    }
    // Destroys the fake before init() builds the next one. With the assignment in init() alone,
    // the new fake would be constructed while the old one still existed.
    void cleanup() { platform.reset(); }

    // The answer is stored first; the callback runs once the dialog has gone.
    void agreementAnswers_data() {
        QTest::addColumn<bool>("agree");
        QTest::newRow("拒绝") << false;
        QTest::newRow("同意") << true;
    }
    void agreementAnswers() {
        QFETCH(bool, agree);
        // Starts from the opposite of the expected answer, so the check below proves a write:
        // agreeing has to turn "false" into "true".
        settings()->setValue(QStringLiteral("acceptAgreement"), agree ? QStringLiteral("false") : QStringLiteral("true"));
        QString seen;
        // Captured by reference because the id is known only after the dialog is shown; the
        // callbacks read it when they run.
        int alertId = 0;
        auto callback = [&](const QString &which) {
            // Records which callback ran and whether the dialog was still open then, so a call
            // made too early gives "agree while open" and fails the comparison. The name is copied
            // because the parameter refers to a temporary that is gone by that time.
            return [&, which] { seen = which + (UiBridge::isOpen(alertId) ? QStringLiteral(" while open") : QString()); };
        };
        WelcomePageState::showAgreementDialog(callback(QStringLiteral("agree")), callback(QStringLiteral("refuse")));
        const auto *alert = last(QStringLiteral("alert"));
        QVERIFY(alert);
        alertId = alert->id;
        QCOMPARE(alert->title, i18n(QStringLiteral("用户协议及隐私条款")));
        QCOMPARE(alert->options.toMap().value(QStringLiteral("contentWidget")).toString(),
                 QStringLiteral("qrc:/qt/qml/Tarvo/Setting/AgreementDialogContent.qml"));
        QCOMPARE(alert->actions.size(), 2);
        QCOMPARE(alert->actions[0].toMap().value(QStringLiteral("text")).toString(), i18n(QStringLiteral("拒绝")));
        QCOMPARE(alert->actions[1].toMap().value(QStringLiteral("text")).toString(), i18n(QStringLiteral("同意")));
        // The number is the index into the actions checked above: 0 refuses, 1 agrees.
        ui.reportEvent(alertId, QStringLiteral("action"), agree ? 1 : 0);
        QCOMPARE(settings()->get(QStringLiteral("acceptAgreement")), agree ? QStringLiteral("true") : QStringLiteral("false"));
        QVERIFY(!UiBridge::isOpen(alertId));
        // Polled because the callback may need a turn of the event loop, whereas the stored answer
        // and the closed dialog are expected as soon as the event returns.
        QTRY_COMPARE(seen, agree ? QStringLiteral("agree") : QStringLiteral("refuse"));
    }

    // The links open the documents of the configuration endpoint in the
    // browser; the dialog stays.
    void agreementLinks() {
        WelcomePageState::showAgreementDialog({}, {});
        const int alertId = last(QStringLiteral("alert"))->id;
        QVERIFY(AgreementDialog::openPrivacy());
        QVERIFY(AgreementDialog::openAgreement());
        QCOMPARE(platform->urls->opened,
                 (QList<QUrl>{api.configBase().resolved(QUrl(QStringLiteral("agreement/tarvo/privacy.html"))),
                              api.configBase().resolved(QUrl(QStringLiteral("agreement/tarvo/agreement.html")))}));
        // The expected addresses above are derived from configBase(), so this one pins the path
        // itself: a base ending in "/config" without its slash would resolve to "/agreement/..."
        // and fail here.
        QVERIFY(platform->urls->opened.first().toString().endsWith(QLatin1String("/config/agreement/tarvo/privacy.html")));
        QVERIFY(UiBridge::isOpen(alertId));
        ui.closeRequest(alertId);
    }

    // "完成" right away keeps the language, empties the stored online
    // configuration and fetches all of it again; a chosen language is in
    // force at once.
    void languageDialog_data() {
        QTest::addColumn<QString>("choose");
        QTest::addColumn<bool>("backToHome");
        // An empty choice means that no language is tapped, so the preselected one has to stay.
        QTest::newRow("at once, from the settings") << "" << true;
        QTest::newRow("English, from the sign-in page") << "en-US" << false;
    }
    void languageDialog() {
        QFETCH(QString, choose);
        QFETCH(bool, backToHome);
        // Both settings get content first, so that finding "{}" afterwards shows they were emptied
        // and not merely unset.
        settings()->setValue(QStringLiteral("onlineConfigVersion"), QStringLiteral(R"({"item_info":3})"));
        settings()->setValue(QStringLiteral("onlineConfigs"), QStringLiteral(R"({"item_info":{}})"));
        // The first branch leaves the argument out on purpose: it checks that the default is to
        // return to the home page.
        if (backToHome)
            SettingPageState::showSelectLanguageDialog();
        else
            SettingPageState::showSelectLanguageDialog(false);
        const auto *dialog = last(QStringLiteral("bottomDialog"));
        QVERIFY(dialog);
        const QVariantMap options = dialog->options.toMap();
        QCOMPARE(options.value(QStringLiteral("title")).toString(), i18n(QStringLiteral("选择语言")));
        QCOMPARE(options.value(QStringLiteral("right2Text")).toString(), i18n(QStringLiteral("完成")));
        // The dialog's state object travels as a QObject pointer inside the body's properties; the
        // cast gives null if it is missing or of another type.
        auto *state = qobject_cast<LanguageDialogState *>(
            options.value(QStringLiteral("bodyProperties")).toMap().value(QStringLiteral("dialogState")).value<QObject *>());
        QVERIFY(state);
        QCOMPARE(state->selection(), QStringLiteral("zh-CN"));
        QCOMPARE(LanguageDialogState::languages().size(), 2);
        if (!choose.isEmpty()) {
            state->select(choose);
            // Nothing stored before "完成".
            QCOMPARE(settings()->get(QStringLiteral("locale")), QStringLiteral("zh-CN"));
        }
        ui.reportEvent(dialog->id, QStringLiteral("right2"));
        const QString expected = choose.isEmpty() ? QStringLiteral("zh-CN") : choose;
        QCOMPARE(settings()->get(QStringLiteral("locale")), expected);
        QCOMPARE(BetterLocalizationExtension::currentLocaleTag(), expected);
        // Has to be read before the event loop turns again, because the answer to the new fetch
        // replaces "{}".
        QCOMPARE(settings()->get(QStringLiteral("onlineConfigVersion")), QStringLiteral("{}"));
        QCOMPARE(ui.popsToHome, backToHome ? 1 : 0);
        QVERIFY(!UiBridge::isOpen(dialog->id));
        QCOMPARE(ui.toasts.last().first, i18n(QStringLiteral("建议重新启动Tarvo以应用修改")));
        // The expected text above comes from i18n() itself, so a literal is needed to show that
        // English is already in force when the toast is made.
        if (choose == QLatin1String("en-US"))
            QCOMPARE(ui.toasts.last().first, QStringLiteral("Restart Tarvo to apply the change everywhere"));
        // The whole configuration again, in the chosen language.
        QTRY_VERIFY(!server.requestsTo(QStringLiteral("/config/version.json")).isEmpty());
        // A second wait, because a request that has reached the server says nothing about its
        // answer being stored yet.
        QTRY_VERIFY(settings()->get(QStringLiteral("onlineConfigVersion")) != QLatin1String("{}"));
    }

    // The rows, the mark that follows the stored text, and a tap that stores
    // and plays at once.
    void soundDialog() {
        auto *player = new FakeAudioPlayer;
        // The handler is a process-wide singleton, so the fake player has to be taken out again at
        // the end; its counters are read only before that.
        MyAudioHandler::instance()->setPlayer(player);
        FakeNotifications *notifications = platform->notifications;
        const QString key = QStringLiteral("restNotificationSound");
        // A known starting value: it makes row 1 the marked one in the first check of the rows.
        settings()->setValue(key, NotificationSoundDialogState::systemValue());

        Tests::waitFor(SettingPageState::showSelectNotificationSoundDialog(key, QStringLiteral("休息开始")));
        const auto *dialog = last(QStringLiteral("bottomDialog"));
        QCOMPARE(dialog->options.toMap().value(QStringLiteral("title")).toString(), QStringLiteral("休息开始"));
        QCOMPARE(dialog->options.toMap().value(QStringLiteral("right2Text")).toString(), QString());
        auto *state = qobject_cast<NotificationSoundDialogState *>(
            dialog->options.toMap().value(QStringLiteral("bodyProperties")).toMap().value(QStringLiteral("dialogState")).value<QObject *>());
        QVERIFY(state);

        const QStringList files = NotificationSoundDialogState::soundFiles();
        // The order matters, since rows are chosen by number below. It follows the code points of
        // the first characters: 叮 U+53EE, 提 U+63D0, 柔 U+67D4, 钟 U+949F.
        QCOMPARE(files, (QStringList{"assets/audio/notification/叮咚.wav", "assets/audio/notification/提示音.wav",
                                     "assets/audio/notification/柔和.wav", "assets/audio/notification/钟声.wav"}));
        auto rows = state->rows();
        // Rows 0 and 1 are the fixed choices and the files start at row 2, which gives 2 + 4 = 6
        // rows.
        QCOMPARE(rows.size(), 2 + files.size());
        QStringList titles, chosen;
        // The marked values are collected in a list, not a single variable, so a second marked row
        // would fail the comparison too.
        for (const QVariant &row : rows) {
            titles << row.toMap().value(QStringLiteral("title")).toString();
            if (row.toMap().value(QStringLiteral("chosen")).toBool())
                chosen << row.toMap().value(QStringLiteral("value")).toString();
        }
        QCOMPARE(titles, (QStringList{"无", "系统默认", "叮咚", "提示音", "柔和", "钟声"}));
        QCOMPARE(chosen, QStringList{QStringLiteral(R"({"type":"system"})")});
        // The groups split the same six rows as 1 + 1 + 4.
        QCOMPARE(state->groupSize(0), 1);
        QCOMPARE(state->groupSize(1), 1);
        QCOMPARE(state->groupSize(2), 4);

        // A sound file: stored with "type" first, played from the assets.
        state->choose(2);
        // The exact text counts because the mark compares text. A QJsonObject would write its keys
        // sorted, "data" before "type", and the row would lose its mark.
        QCOMPARE(settings()->get(key), QStringLiteral(R"({"type":"built-in","data":"叮咚.wav"})"));
        QVERIFY(!player->sources.isEmpty());
        QVERIFY(player->sources.last().toLocalFile().endsWith(QStringLiteral("assets/audio/notification/叮咚.wav")));
        QCOMPARE(player->plays, 1);
        QVERIFY(state->rows().at(2).toMap().value(QStringLiteral("chosen")).toBool());

        // "系统默认": a sample system notification; chosen again, again.
        state->choose(1);
        state->choose(1);
        QCOMPARE(notifications->shown.size(), 2);
        QCOMPARE(notifications->shown.last().title, i18n(QStringLiteral("系统通知音效示例")));
        // "无": stored, nothing more plays.
        state->choose(0);
        QCOMPARE(settings()->get(key), QStringLiteral(R"({"type":"none"})"));
        // Still the one play from row 2: neither the two system samples nor "无" went through the
        // player.
        QCOMPARE(player->plays, 1);
        QVERIFY(UiBridge::isOpen(dialog->id));

        // A text in another spelling marks no row.
        settings()->setValue(key, QStringLiteral(R"({ "type": "none" })"));
        // The stored text is the same JSON value with extra spaces. rows() is called again because
        // the list fetched earlier keeps its old marks.
        for (const QVariant &row : state->rows())
            QVERIFY(!row.toMap().value(QStringLiteral("chosen")).toBool());
        ui.closeRequest(dialog->id);
        MyAudioHandler::instance()->setPlayer(nullptr);
    }

    void soundTitlesTranslate() {
        settings()->setValue(QStringLiteral("locale"), QStringLiteral("en-US"));
        // The title follows the locale at the time of the call, and no dialog has to be open for
        // it.
        QCOMPARE(NotificationSoundDialogState::titleForFile(QStringLiteral("钟声.wav")), QStringLiteral("Bell"));
        // The name is cut at its first dot, not its last, so "a.b.mp3" gives "a" and not "a.b"; a
        // name without a translation is shown as it is.
        QCOMPARE(NotificationSoundDialogState::titleForFile(QStringLiteral("a.b.mp3")), QStringLiteral("a"));
    }
};

QTEST_MAIN(TestSettingDialogs)
#include "tst_setting_dialogs.moc"
