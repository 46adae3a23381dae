// Google sign-in against the fake OAuth endpoints of the loopback server:
// the browser opens through the URL launcher (here a launcher that follows
// the page to the fake authorisation endpoint and its redirect back to the
// app's loopback listener), the code is exchanged with the PKCE verifier,
// and the ID token signs in at the app's server. Refusal, a missing ID
// token, a browser that never comes back and the server's refusal.
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTest>

#include "page/me/google_sign_in.h"
#include "page/me/login_page_state.h"
#include "sign_in_fixture.h"
#include "wait_for.h"

namespace {
// A browser in a box: loads the page and follows its redirect.
class FollowingLauncher : public UrlLauncherService {
public:
    FollowingLauncher() { setAvailable(true); }
    bool openUrl(const QUrl &url) override {
        opened << url;
        follow(url, 5);
        return true;
    }
    void follow(const QUrl &url, int hopsLeft) {
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply *reply = network.get(request);
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, url, hopsLeft] {
            reply->deleteLater();
            const QUrl next = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
            if (next.isValid() && hopsLeft > 0) {
                visited << url.resolved(next);
                follow(url.resolved(next), hopsLeft - 1);
            } else {
                lastPage = reply->readAll();
            }
        });
    }
    QNetworkAccessManager network;
    QList<QUrl> opened;
    QList<QUrl> visited;
    QByteArray lastPage;
};
} // namespace

class TestGoogleSignIn : public QObject {
    Q_OBJECT

    SignInFixture f;
    FollowingLauncher *browser = nullptr;
    int done = 0;

    void useBrowser() {
        browser = new FollowingLauncher;
        PluginRegistry::instance()->replaceService(browser);
    }

private Q_SLOTS:
    void initTestCase() {
        f.start();
        f.api.pointGoogleHere();
    }
    void init() {
        f.reset();
        done = 0;
        useBrowser();
    }

    // RFC 7636, appendix B.
    void challengeOfVerifier() {
        QCOMPARE(GoogleSignIn::codeChallenge(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
                 QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
        const QString verifier = GoogleSignIn::newCodeVerifier();
        QVERIFY(verifier.size() >= 43 && verifier.size() <= 128);
        QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]+$")).match(verifier).hasMatch());
        QVERIFY(verifier != GoogleSignIn::newCodeVerifier());
    }

    void signsInThroughTheBrowser() {
        f.api.setGoogleAccount(QStringLiteral("g-42"), QStringLiteral("g42@gmail.example"));
        Tests::waitFor(LoginPageState::signInWithGoogle([this] { ++done; }));
        QCOMPARE(f.toastTexts().first(), i18n(QStringLiteral("正在登录...")));

        // The authorisation request: loopback redirect, state, PKCE S256.
        QCOMPARE(browser->opened.size(), 1);
        const QList<QUrlQuery> asked = f.api.googleAuthorizations();
        QCOMPARE(asked.size(), 1);
        const QUrl redirect(asked.first().queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
        QCOMPARE(redirect.host(), QStringLiteral("127.0.0.1"));
        QCOMPARE(asked.first().queryItemValue(QStringLiteral("code_challenge_method")), QStringLiteral("S256"));
        QVERIFY(asked.first().queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded).contains(QLatin1String("email")));
        // The token request carried the verifier that matches (the fake
        // checks it), and the ID token went to the app's server.
        QCOMPARE(f.count("/oauth/google/token"), 1);
        QTRY_COMPARE(f.count("/account/google/login"), 1);
        const QString idToken = f.query("/account/google/login", "identity_token");
        QCOMPARE(idToken.count(QLatin1Char('.')), 2);
        QTRY_VERIFY(f.manager()->user());
        const FakeApi::Account *account = f.api.accountByToken(f.settings()->get(QStringLiteral("token")));
        QCOMPARE(account->google, QStringLiteral("g-42"));
        QCOMPARE(f.ui.popsToHome, 1);
        QCOMPARE(done, 1);
        // The browser was told it can go back to the app.
        QTRY_VERIFY(browser->lastPage.contains("Tarvo"));
        QCOMPARE(browser->visited.size(), 1);
        QCOMPARE(browser->visited.first().host(), QStringLiteral("127.0.0.1"));
    }

    // Refused at Google: "登录已取消", nothing sent to the app's server.
    void refusedInTheBrowser() {
        f.api.setGoogleAnswer(FakeApi::GoogleAnswer::Refuse);
        Tests::waitFor(LoginPageState::signInWithGoogle([this] { ++done; }));
        QCOMPARE(f.toastTexts(), (QStringList{i18n(QStringLiteral("正在登录...")), i18n(QStringLiteral("登录已取消"))}));
        QCOMPARE(f.count("/oauth/google/token"), 0);
        QCOMPARE(f.count("/account/google/login"), 0);
        QCOMPARE(done, 0);
    }

    // Tokens without an ID token: the attempt ends quietly.
    void noIdToken() {
        f.api.setGoogleAnswer(FakeApi::GoogleAnswer::NoIdToken);
        Tests::waitFor(LoginPageState::signInWithGoogle());
        f.settle(100);
        QCOMPARE(f.count("/oauth/google/token"), 1);
        QCOMPARE(f.count("/account/google/login"), 0);
        QCOMPARE(f.toastTexts(), QStringList{i18n(QStringLiteral("正在登录..."))});
        QVERIFY(!f.manager()->user());
    }

    // A browser that never comes back counts as cancelled after 5 minutes.
    void browserNeverReturns() {
        FakeClock clock;
        PluginRegistry::instance()->replaceService(new FakeUrlLauncher);
        auto running = LoginPageState::signInWithGoogle();
        f.settle();
        QCOMPARE(f.toastTexts().size(), 1);
        clock.advance(GoogleSignIn::browserTimeoutMs);
        Tests::waitFor(running);
        QCOMPARE(f.lastToast(), i18n(QStringLiteral("登录已取消")));
    }

    // The app's server refuses the Google account: its code and message.
    void serverRefuses() {
        f.api.overrideReply(QStringLiteral("/account/google/login"), {{"code", 400}, {"message", "account bound by others"}});
        Tests::waitFor(LoginPageState::signInWithGoogle([this] { ++done; }));
        QTRY_COMPARE(f.lastToast(), i18n(QStringLiteral("登录失败")) + QStringLiteral("400 account bound by others"));
        QVERIFY(!f.manager()->user());
        QCOMPARE(done, 0);
    }

    // The entry row: agreeing runs the sign-in and onLoginDone follows the
    // sign-in itself; cancelling in the browser does not call it.
    void entryTapRunsTheSignIn() {
        f.settings()->setValue(QStringLiteral("locale"), QStringLiteral("en-US"));
        LoginPageState::tapThirdPartyEntry(QStringLiteral("google"), [this] { ++done; });
        QTRY_VERIFY(f.agreementOpen());
        QVERIFY(f.answerAgreement(true));
        QTRY_VERIFY(f.manager()->user());
        QTRY_COMPARE(done, 1);

        f.reset();
        f.api.setGoogleAnswer(FakeApi::GoogleAnswer::Refuse);
        LoginPageState::tapThirdPartyEntry(QStringLiteral("google"), [this] { ++done; });
        QTRY_VERIFY(f.agreementOpen());
        QVERIFY(f.answerAgreement(true));
        QTRY_COMPARE(f.lastToast(), i18n(QStringLiteral("登录已取消")));
        QCOMPARE(done, 1);
    }
};

QTEST_MAIN(TestGoogleSignIn)
#include "tst_google_sign_in.moc"
