// The sign-in page and its dialogs under the real app root (root navigator,
// toasts) against the fake API: what the keyboard does (Tab, Enter, Escape),
// the language switch retranslating the open page, and screenshots of every
// layout and dialog in both languages, light and dark, saved under
// build/screenshots/login_*.png. For the Material look run it under
// xvfb-run with QT_QPA_PLATFORM=xcb.
#include <QTest>

#include "app_globals.h"
#include "app_sheet_views.h"
#include "fake_api.h"
#include "fake_platform.h"
#include "fake_server.h"
#include "page/me/account_manager.h"
#include "page/me/login_page_state.h"
#include "page/me/user_dialog.h"
#include "page/setting/agreement_dialog.h"
#include "page/setting/setting_page_state.h"
#include "page/setting/api_provider/http_api.h"
#include "utils/secret_store.h"
#include "window_grab.h"

class TestLoginPageViews : public AppSheetViews {
    Q_OBJECT

    FakeServer server;
    FakeApi api{&server};
    std::unique_ptr<FakePlatform> platform;

    // Items of the page on top of the navigator.
    QQuickItem *item(const QString &name) const { return findItem(top(), name); }
    LoginPageState *pageState() const {
        QQuickItem *page = findItem(view->rootObject(), QStringLiteral("loginPage"));
        return page ? page->property("pageState").value<LoginPageState *>() : nullptr;
    }
    void click(QQuickItem *target) {
        QVERIFY(target);
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }
    void key(Qt::Key k) { QTest::keyClick(view.get(), k); }
    // Types ASCII text into the focused item.
    void type(const QString &text) {
        for (const QChar c : text)
            QTest::keyClick(view.get(), c.toLatin1());
    }
    QQuickItem *focused() const { return view->activeFocusItem(); }
    // Whether the keyboard focus is in the item of that name (or in it).
    bool focusIn(const QString &name) const {
        for (QQuickItem *i = focused(); i; i = i->parentItem())
            if (i->objectName() == name)
                return true;
        return false;
    }
    void shot(const QString &name) { QVERIFY2(!saveWindowPng(view.get(), QStringLiteral("login_") + name).isEmpty(), qPrintable(name)); }
    void openPage() {
        RouteManager::push(QStringLiteral("/me/login"));
        QTRY_COMPARE(stack().last(), QStringLiteral("/me/login"));
        QTRY_VERIFY(pageState());
        // In place once the slide has run.
        QTRY_COMPARE(top()->property("slide").toReal(), 0.0);
        settle(200);
    }
    void useLanguageAndTheme(const QString &locale, const QString &theme) {
        settings()->setValue(QStringLiteral("locale"), locale);
        AppTheme::instance()->setMode(theme);
    }

public:
    TestLoginPageViews() : AppSheetViews(QStringLiteral("login")) {}

private Q_SLOTS:
    void initTestCase() {
        SecretStore::setBackend(SecretStore::Backend::File);
        prepareApp();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(server.start());
        api.pointAppHere();
        HttpApi::init();
        Tests::appAccounts()->setSyncSteps(AccountManager::SyncSteps{[] { return false; }, {}, {}, {}});
        platform = std::make_unique<FakePlatform>();
        openApp(QSize(480, 820));
    }
    void cleanupTestCase() { closeApp(); }

    void init() {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/qt/qml/Tarvo/")));
        Tests::appAccounts()->setUser(nullptr);
        settings()->setValue(QStringLiteral("token"), QString());
        useLanguageAndTheme(QStringLiteral("zh-CN"), QStringLiteral("light"));
        api.seed();
        server.clearLog();
    }
    void cleanup() { closeToHome(); }

    // The SMS form from the keyboard: the phone field has the focus, Tab
    // walks the form, Space ticks the box, Enter in the field sends the
    // code (without the hint alert) and the code boxes take the focus.
    void smsFormFromTheKeyboard() {
        openPage();
        QTRY_VERIFY(focusIn(QStringLiteral("phoneField")));
        type(QStringLiteral("138ab1234 5678"));
        QCOMPARE(pageState()->phoneText(), QStringLiteral("13812345678"));
        key(Qt::Key_Tab);
        QVERIFY(focusIn(QStringLiteral("agreementCheck")));
        key(Qt::Key_Space);
        QVERIFY(pageState()->agreementChecked());
        key(Qt::Key_Tab);
        QVERIFY(focusIn(QStringLiteral("getCodeButton")));
        key(Qt::Key_Backtab);
        key(Qt::Key_Backtab);
        QVERIFY(focusIn(QStringLiteral("phoneField")));
        key(Qt::Key_Return);
        QTRY_COMPARE(pageState()->layoutName(), QStringLiteral("verificationCode"));
        QCOMPARE(server.requestsTo(QStringLiteral("/account/phone/send_code")).size(), 1);
        QTRY_VERIFY(focusIn(QStringLiteral("codeInput")));
        // A new phone, verified: the registration form.
        type(QStringLiteral("123456"));
        QTRY_COMPARE(pageState()->layoutName(), QStringLiteral("register"));
        QTRY_VERIFY(focusIn(QStringLiteral("usernameField")));
        type(QStringLiteral("keyboard-user"));
        key(Qt::Key_Tab);
        QVERIFY(focusIn(QStringLiteral("registerPasswordField")));
        type(QStringLiteral("secret-42"));
        key(Qt::Key_Return);
        QTRY_VERIFY(Tests::appAccounts()->user());
        QTRY_COMPARE(stack(), QStringList{QStringLiteral("/")});
    }

    // The password form: Tab from the account to the password, Enter signs
    // in (after the agreement dialog, answered from the keyboard too).
    void passwordFormFromTheKeyboard() {
        openPage();
        pageState()->showPasswordLogin();
        QTRY_VERIFY(focusIn(QStringLiteral("accountField")));
        type(QStringLiteral("user@tarvo.example"));
        key(Qt::Key_Return); // does nothing here
        QVERIFY(focusIn(QStringLiteral("accountField")));
        key(Qt::Key_Tab);
        QVERIFY(focusIn(QStringLiteral("passwordField")));
        type(QStringLiteral("password123"));
        key(Qt::Key_Return);
        QTRY_COMPARE(stack().last(), QStringLiteral("alertDialog"));
        settle(300);
        // The keyboard stays in the dialog: "拒绝", "同意", round again.
        key(Qt::Key_Tab);
        QVERIFY(focusIn(QStringLiteral("alertButton0")));
        key(Qt::Key_Tab);
        QVERIFY(focusIn(QStringLiteral("alertButton1")));
        key(Qt::Key_Tab);
        QVERIFY(focusIn(QStringLiteral("alertButton0")));
        key(Qt::Key_Backtab);
        QVERIFY(focusIn(QStringLiteral("alertButton1")));
        key(Qt::Key_Return);
        QTRY_VERIFY(Tests::appAccounts()->user());
        QCOMPARE(settings()->get(QStringLiteral("acceptAgreement")), QStringLiteral("true"));
        QTRY_COMPARE(stack(), QStringList{QStringLiteral("/")});
    }

    // Escape closes the page, as "取消" does.
    void escapeCloses() {
        openPage();
        key(Qt::Key_Escape);
        QTRY_COMPARE(stack(), QStringList{QStringLiteral("/")});
        openPage();
        click(item(QStringLiteral("cancelButton")));
        QTRY_COMPARE(stack(), QStringList{QStringLiteral("/")});
    }

    // "语言" → English → "完成": the page stays open and speaks English at once.
    void languageSwitchRetranslates() {
        openPage();
        auto *title = item(QStringLiteral("formTitle"));
        QCOMPARE(title->property("text").toString(), QStringLiteral("手机短信登录"));
        click(item(QStringLiteral("languageButton")));
        QTRY_VERIFY(item(QStringLiteral("language_en-US")));
        settle();
        click(item(QStringLiteral("language_en-US")));
        click(item(QStringLiteral("right2")));
        QTRY_COMPARE(stack().last(), QStringLiteral("/me/login"));
        QTRY_COMPARE(title->property("text").toString(), QStringLiteral("Sign in with an account"));
        QCOMPARE(settings()->get(QStringLiteral("locale")), QStringLiteral("en-US"));
        QVERIFY(item(QStringLiteral("thirdParty_google")));
        QVERIFY(!item(QStringLiteral("phoneField")));
        settle(2200); // the restart toast
    }

    // Every layout and dialog, in both languages, light and dark.
    void screenshots_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("theme");
        for (const char *locale : {"zh-CN", "en-US"})
            for (const char *theme : {"light", "dark"})
                QTest::newRow(qPrintable(QStringLiteral("%1_%2").arg(QLatin1String(locale), QLatin1String(theme))))
                    << locale << theme;
    }
    void screenshots() {
        QFETCH(QString, locale);
        QFETCH(QString, theme);
        const QString tag = locale.left(2) + QLatin1Char('_') + theme;
        useLanguageAndTheme(locale, theme);
        openPage();
        LoginPageState *st = pageState();
        shot(QStringLiteral("phone_") + tag);
        st->setTexts(QStringLiteral("13812345678"), {}, {}, {}, {});
        st->setLayout(LoginPageLayout::verificationCode);
        settle(150);
        shot(QStringLiteral("code_") + tag);
        st->setLayout(LoginPageLayout::passwordLogin);
        settle(150);
        shot(QStringLiteral("password_") + tag);
        st->setLayout(LoginPageLayout::register_);
        settle(150);
        shot(QStringLiteral("register_") + tag);
        st->setLayout(LoginPageLayout::phoneLogin);
        settle(200);

        auto dialog = [&](const QString &name, const std::function<void()> &open) {
            open();
            QTRY_VERIFY(stack().last() != QLatin1String("/me/login"));
            QTRY_VERIFY(top()->property("entered").toBool());
            shot(name + QLatin1Char('_') + tag);
            UiBridge::instance()->pop();
            QTRY_COMPARE(stack().last(), QStringLiteral("/me/login"));
            settle(350);
        };
        dialog(QStringLiteral("agreement"), [] { AgreementDialog::show({}, {}); });
        dialog(QStringLiteral("hint"), [st] { st->requestCodeWithHint(); });
        dialog(QStringLiteral("help"), [st] { st->meetProblem(); });
        dialog(QStringLiteral("forgot"), [] { UserDialog::showForgotPasswordDialog(); });
        dialog(QStringLiteral("entry"), [] { UserDialog::showForgotPasswordViaPhoneDialog(); });
        dialog(QStringLiteral("password_step"), [] { UserDialog::showChangePasswordDialog(std::nullopt, QStringLiteral("t")); });
        dialog(QStringLiteral("language"), [] { SettingPageState::showSelectLanguageDialog(false); });
        dialog(QStringLiteral("sound"), [] {
            SettingPageState::showSelectNotificationSoundDialog(QStringLiteral("focusNotificationSound"),
                                                                i18n(QStringLiteral("专注开始")));
        });
        // Sheets that need a server answer first.
        UserDialog::showChangeEmailBindDialog();
        UserDialog::lastStep()->setText(QStringLiteral("new@tarvo.example"));
        UserDialog::lastStep()->submit();
        QTRY_VERIFY(item(QStringLiteral("codeHeading")));
        QTRY_VERIFY(top()->property("entered").toBool());
        shot(QStringLiteral("email_code_") + tag);
        UiBridge::instance()->pop();
        settle(350);
        LoginPageState::signInWithQRCode();
        QTRY_VERIFY(item(QStringLiteral("qrCode")));
        QTRY_VERIFY(top()->property("entered").toBool());
        QVERIFY(item(QStringLiteral("qrCode"))->property("moduleCount").toInt() >= 21);
        shot(QStringLiteral("qr_") + tag);
        UiBridge::instance()->pop();
        settle(350);
    }
};

QTEST_MAIN(TestLoginPageViews)
#include "tst_login_page_views.moc"
