// Every endpoint wrapper against the fake API: the wire (method, path, query
// in order, body and content type) and the success mark its callers read,
// plus the flows that need several calls.
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <functional>
#include <qcoro/qcorotask.h>

#include "fake_api.h"
#include "fake_server.h"
#include "page/schedule/store/box_reminder_pusher.h"
#include "page/setting/api_provider/admin_provider.h"
#include "page/setting/api_provider/api_box_reminder_pusher.h"
#include "page/setting/api_provider/app_provider.h"
#include "page/setting/api_provider/backpack_provider.h"
#include "page/setting/api_provider/device_provider.h"
#include "page/setting/api_provider/focus_together_provider.h"
#include "page/setting/api_provider/http_api.h"
#include "page/setting/api_provider/notification_provider.h"
#include "page/setting/api_provider/sync_provider.h"
#include "page/setting/api_provider/task_provider.h"
#include "page/setting/api_provider/user_provider.h"
#include "page/setting/api_provider/user_third_party_provider.h"
#include "recording_ui_bridge.h"
#include "utils/database_helper.h"
#include "wait_for.h"

using Call = std::function<QCoro::Task<ApiReply>()>;
// Lets a callable travel in a test data column. wire_data() thereby only describes a request, and
// wire() sends it when its row runs.
Q_DECLARE_METATYPE(Call)

namespace {
// The endpoints report success in different fields, so each row names the one that counts. None is
// for replies without such a mark.
enum class Mark { MessageOk, Code200, TypeSuccess, None };
// For None the answer is ok(), which wire() has already required, so the rows with None all expect
// true.
bool holds(const ApiReply &reply, Mark mark) {
    switch (mark) {
    case Mark::MessageOk: return reply.isMessageOk();
    case Mark::Code200: return reply.isCode200();
    case Mark::TypeSuccess: return reply.isTypeSuccess();
    case Mark::None: return reply.ok();
    }
    // Not reached for the four values above; it gives the function a result after the switch.
    return false;
}
} // namespace
// Needed for the "mark" column, as for Call above.
Q_DECLARE_METATYPE(Mark)

class TestApiProviders : public QObject {
    Q_OBJECT

    FakeServer server;
    // Built on server, so it must stay declared after it.
    FakeApi api{&server};
    // Records the toasts, so wire() can check that a refusal shows none.
    RecordingUiBridge ui;

    // Hands out a copy of the newest request. The log must not be empty, so it is called after a
    // wrapper has been awaited.
    FakeServer::Request last() const { return server.log().last(); }
    // Switches the account by asking for its profile. That request lands in the log too, so tests
    // that count requests have to clear the log after calling this.
    void actAs(const QString &token) {
        // Nobody is signed in here: a given token becomes the shared header.
        QVERIFY(Tests::waitFor(UserProvider::accountGetPersonalInfo(token)).isMessageOk());
    }

private Q_SLOTS:
    // The order matters: actAs() sends a real request, so the server must run and the app must
    // point to it first.
    void initTestCase() {
        QVERIFY(server.start());
        api.pointAppHere();
        HttpApi::init();
        actAs(QStringLiteral("token-user-1"));
    }
    // Runs before each test and each data row. It does not seed the accounts again: a deleted
    // device or a used item stays gone, and several rows of wire_data() count on that.
    void init() {
        server.clearLog();
        ui.toasts.clear();
    }

    // Rows run in the order they are added and share the state of account 1, so some pairs depend
    // on it, such as "device delete" and "device delete again". Moving, removing or inserting a
    // row can change what a later one gets back.
    void wire_data() {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<Mark>("mark");
        QTest::addColumn<bool>("marked");

        // Converts the plain strings to the exact types of the columns, since QFETCH must read a
        // value back with the type it was stored with.
        auto row = [](const char *name, Call call, const char *method, const char *path, const char *query, Mark mark,
                      bool marked) {
            QTest::newRow(name) << call << QByteArray(method) << QString::fromLatin1(path) << QByteArray(query) << mark
                                << marked;
        };
        using U = UserProvider;
        using T = UserThirdPartyProvider;
        // This wrapper makes the given token the shared header. It is the same one initTestCase()
        // set, so the rows after it still act as account 1.
        row("profile", [] { return U::accountGetPersonalInfo(QStringLiteral("token-user-1")); }, "GET",
            "/account/profile/get", "", Mark::MessageOk, true);
        row("phone login", [] { return U::accountPhoneLogin(QStringLiteral("13800000000"), QStringLiteral("password123")); },
            "GET", "/account/phone/login/password", "phone=13800000000&password=password123", Mark::Code200, true);
        // The same endpoint with a wrong password: the request goes through and only the code says
        // no, hence false in the last column.
        row("phone login wrong", [] { return U::accountPhoneLogin(QStringLiteral("13800000000"), QStringLiteral("x")); },
            "GET", "/account/phone/login/password", "phone=13800000000&password=x", Mark::Code200, false);
        row("email login", [] { return U::accountEmailLogin(QStringLiteral("user@tarvo.example"), QStringLiteral("password123")); },
            "GET", "/account/email/login/password", "email=user%40tarvo.example&password=password123", Mark::Code200, true);
        row("phone token login", [] { return U::accountPhoneTokenLogin(QStringLiteral("bad")); }, "GET",
            "/account/phone/login/token", "phone_token=bad", Mark::Code200, false);
        // One character becomes three escaped bytes, as 新 is E6 96 B0 in UTF-8.
        row("register", [] { return U::accountRegisterUser(QStringLiteral("新"), QStringLiteral("pw"), QStringLiteral("bad")); },
            "GET", "/account/phone/register", "username=%E6%96%B0&password=pw&phone_token=bad", Mark::Code200, false);
        row("send code", [] { return U::accountPhoneSendCode(QStringLiteral("13700000000")); }, "GET",
            "/account/phone/send_code", "phone_number=13700000000", Mark::Code200, true);
        row("verify code wrong", [] { return U::accountPhoneVerifyCode(QStringLiteral("13700000000"), QStringLiteral("000000")); },
            "GET", "/account/phone/verify_code", "phone_number=13700000000&verify_code=000000", Mark::Code200, false);
        row("check state", [] { return U::accountCheckAccountState(QStringLiteral("13800000000")); }, "GET",
            "/account/phone/check", "phone=13800000000", Mark::None, true);
        // The password is the first argument but the token goes first on the wire. "email reset"
        // below takes and sends the token first, so the two calls are easy to mix up.
        row("forgot password", [] { return U::accountForgotPassword(QStringLiteral("pw"), QStringLiteral("bad")); }, "GET",
            "/account/phone/reset", "phone_token=bad&password=pw", Mark::MessageOk, false);
        row("change phone", [] { return U::accountChangePhone(QStringLiteral("bad")); }, "GET", "/account/phone/change",
            "phone_token=bad", Mark::Code200, false);
        row("email check", [] { return U::accountEmailCheck(QStringLiteral("user@tarvo.example")); }, "GET",
            "/account/email/check", "email=user%40tarvo.example", Mark::None, true);
        row("email send code", [] { return U::accountEmailSendCode(QStringLiteral("a@b.example")); }, "GET",
            "/account/email/send_code", "email=a%40b.example", Mark::None, true);
        row("email verify", [] { return U::accountEmailVerifyCode(QStringLiteral("a@b.example"), QStringLiteral("123456")); },
            "GET", "/account/email/verify_code", "email=a%40b.example&verify_code=123456", Mark::MessageOk, true);
        row("email reset", [] { return U::accountEmailReset(QStringLiteral("bad"), QStringLiteral("pw")); }, "GET",
            "/account/email/reset", "email_token=bad&password=pw", Mark::MessageOk, false);
        row("qr generate", [] { return U::accountQRCodeGenerate(); }, "GET", "/account/qrcode/generate", "",
            Mark::MessageOk, true);
        row("qr check", [] { return U::accountQRCodeCheck(QStringLiteral("nope")); }, "GET", "/account/qrcode/check",
            "qrcode_code=nope", Mark::None, true);
        // The space must go out as %20 and not as a plus sign. The name is the one the account
        // already has, so nothing changes for later tests.
        row("change name", [] { return U::accountChangeUserName(QStringLiteral("Tarvo 用户")); }, "GET",
            "/account/profile/name/change", "username=Tarvo%20%E7%94%A8%E6%88%B7", Mark::MessageOk, true);
        row("avatar reset", [] { return U::accountProfileAvatarReset(); }, "GET", "/account/profile/avatar/reset", "",
            Mark::MessageOk, true);
        row("wallpaper reset", [] { return U::accountProfileWallpaperReset(); }, "GET",
            "/account/profile/wallpaper/reset", "", Mark::MessageOk, true);
        // The colon in the token is escaped as %3A, here and in the rows for the other sign-in
        // services.
        row("google login binds", [] { return T::accountGoogleLogin(QStringLiteral("google:g-1")); }, "GET",
            "/account/google/login", "identity_token=google%3Ag-1", Mark::Code200, true);
        // Follows the row that binds a Google account, so there is something to unbind.
        row("google unbind", [] { return T::accountUnbindGoogle(); }, "GET", "/account/google/unbind", "",
            Mark::Code200, true);
        row("apple login", [] { return T::accountAppleLogin(QStringLiteral("apple:a-1")); }, "GET",
            "/account/apple/login", "identity_token=apple%3Aa-1", Mark::Code200, true);
        row("qq login", [] { return T::accountQQLogin(QStringLiteral("qq:q-1")); }, "GET", "/account/qq/login",
            "access_token=qq%3Aq-1", Mark::Code200, true);
        // The arguments are the access token and then the open id; the query has them the other
        // way round. The id q-2 is the token without its "qq:" prefix.
        row("qq bind", [] { return T::accountBindQQ(QStringLiteral("qq:q-2"), QStringLiteral("q-2")); }, "GET",
            "/account/qq/bind", "open_id=q-2&access_token=qq%3Aq-2", Mark::Code200, true);
        row("qq unbind", [] { return T::accountUnbindQQ(); }, "GET", "/account/qq/unbind", "", Mark::Code200, true);
        row("email bind bad token", [] { return T::accountEmailBind(QStringLiteral("bad")); }, "GET",
            "/account/email/bind", "email_token=bad", Mark::Code200, false);
        // The wrapper takes the name first, while the query starts with the id. The device rows
        // after this one keep using dev-1.
        row("device online",
            [] { return DeviceProvider::deviceOnline(QStringLiteral("Desk"), QStringLiteral("dev-1"), QStringLiteral("windows")); },
            "GET", "/device/online", "device_uuid=dev-1&device_name=Desk&platform=windows", Mark::None, true);
        row("device list", [] { return DeviceProvider::deviceList(); }, "GET", "/device/list", "", Mark::Code200, true);
        row("device offline", [] { return DeviceProvider::deviceOffline(QStringLiteral("dev-1")); }, "GET",
            "/device/offline", "device_uuid=dev-1", Mark::None, true);
        row("device delete", [] { return DeviceProvider::deviceDelete(QStringLiteral("dev-1")); }, "GET",
            "/device/delete", "device_uuid=dev-1", Mark::Code200, true);
        // The row before removed dev-1, so the same request is now refused.
        row("device delete again", [] { return DeviceProvider::deviceDelete(QStringLiteral("dev-1")); }, "GET",
            "/device/delete", "device_uuid=dev-1", Mark::Code200, false);
        row("backpack", [] { return BackpackProvider::backpackGetBackpack(); }, "GET", "/backpack/get_backpack", "",
            Mark::Code200, true);
        // Uses up the last item 15 of the account, which makes the next row's refusal possible.
        row("backpack use", [] { return BackpackProvider::backpackUse(15); }, "GET", "/backpack/use", "item_type=15",
            Mark::MessageOk, true);
        row("backpack use none left", [] { return BackpackProvider::backpackUse(15); }, "GET", "/backpack/use",
            "item_type=15", Mark::MessageOk, false);
        // The caller gives only the start; the wrapper adds the page size of 10.
        row("backpack history", [] { return BackpackProvider::backpackHistory(0); }, "GET", "/backpack/history",
            "start=0&max_count=10", Mark::None, true);
        // The request is well formed and answered, but account 1 may not hand out items, so the
        // code is not 200.
        row("admin add refused", [] { return AdminProvider::backpackAdd(1, 17, 5); }, "GET", "/backpack/add",
            "user=1&item_type=17&count=5", Mark::Code200, false);
        row("task status", [] { return TaskProvider::taskGetStatus(2); }, "GET", "/task/get_status", "group_id=2",
            Mark::None, true);
        // A task can be claimed once. This claim succeeds and the identical one after it is
        // refused, seen in the reply's type and not in its code.
        row("task claim", [] { return TaskProvider::taskUpdateStatus(2, 1); }, "GET", "/task/update_status",
            "group_id=2&task_id=1", Mark::TypeSuccess, true);
        row("task claim again", [] { return TaskProvider::taskUpdateStatus(2, 1); }, "GET", "/task/update_status",
            "group_id=2&task_id=1", Mark::TypeSuccess, false);
        // With no group given, the key still goes out, bare and without an equals sign.
        row("task history", [] { return TaskProvider::taskGetHistory(0); }, "GET", "/task/get_history",
            "group_id&start=0&max_count=10", Mark::None, true);
        row("reminder cancel", [] { return NotificationProvider::notificationUmengCancel(QStringLiteral("u-1")); }, "GET",
            "/notification/umeng/cancel", "notification_id=u-1", Mark::None, true);
        row("reminder list", [] { return NotificationProvider::notificationUmengList(); }, "GET",
            "/notification/umeng/list", "", Mark::None, true);
        row("room create", [] { return FocusTogetherProvider::focusTogetherCreate(); }, "GET",
            "/cloud_table/focus_together/create", "", Mark::MessageOk, true);
        // A code that belongs to no room is refused by message, for looking it up and for joining
        // alike.
        row("room get unknown", [] { return FocusTogetherProvider::focusTogetherGet(QStringLiteral("ZZZZZZ")); }, "GET",
            "/cloud_table/focus_together/get", "secret_code=ZZZZZZ", Mark::MessageOk, false);
        row("room join unknown", [] { return FocusTogetherProvider::focusTogetherJoin(QStringLiteral("ZZZZZZ")); }, "GET",
            "/cloud_table/focus_together/join", "secret_code=ZZZZZZ", Mark::MessageOk, false);
        row("room start", [] { return FocusTogetherProvider::focusTogetherStart(1); }, "GET",
            "/cloud_table/focus_together/start", "focus_together_id=1", Mark::MessageOk, false);
        row("room quit", [] { return FocusTogetherProvider::focusTogetherQuit(1); }, "GET",
            "/cloud_table/focus_together/quit", "focus_together_id=1", Mark::MessageOk, true);
        // The file name and the changes flag are fixed in the wrapper. The push in a later test
        // names the same file but sends no flag.
        row("sync pull", [] { return SyncProvider::syncSyncPull(); }, "GET", "/sync/pull", "file=box_full&changes=1",
            Mark::MessageOk, true);
    }
    // Sends the row's one request and compares what the server logged with the row, then looks at
    // the reply. init() has emptied the log just before, so the single entry belongs to this row.
    void wire() {
        QFETCH(Call, call);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, query);
        QFETCH(Mark, mark);
        QFETCH(bool, marked);
        const ApiReply reply = Tests::waitFor(call());
        // Must hold for refused rows too: ok() speaks of the transport, and only the mark tells
        // whether the request was granted.
        QVERIFY2(reply.ok(), qPrintable(reply.errorText));
        // Exactly one request: a wrapper that asked twice would be caught here, and last() below
        // is sure to mean this call.
        QCOMPARE(server.log().size(), 1);
        QCOMPARE(last().method, method);
        QCOMPARE(last().path, path);
        // Compared in its fully encoded form, so both the order of the keys and the escaping of
        // each value count.
        QCOMPARE(last().query.query(QUrl::FullyEncoded).toLatin1(), query);
        // Compares in both directions: a refused row fails the test if its mark unexpectedly
        // holds.
        QCOMPARE(holds(reply, mark), marked);
        // Refusals are answers, not failures: no toast.
        QVERIFY(ui.toasts.isEmpty());
    }

    // Reads the texts and codes behind the refusals, which wire() reduces to true or false.
    void refusalsNameTheReason() {
        ApiReply reply = Tests::waitFor(UserProvider::accountPhoneLogin(QStringLiteral("1"), QStringLiteral("x")));
        QCOMPARE(reply.code(), 403);
        QCOMPARE(reply.message(), QStringLiteral("account not found"));
        reply = Tests::waitFor(UserProvider::accountCheckAccountState(QStringLiteral("10000000000")));
        QCOMPARE(reply.message(), QStringLiteral("not registered"));
        reply = Tests::waitFor(UserProvider::accountGetPersonalInfo(QStringLiteral("nope")));
        // The bad token has become the shared header, so the good one is set again before the next
        // test. The refused reply is already held in a variable and can still be checked
        // afterwards.
        actAs(QStringLiteral("token-user-1"));
        QCOMPARE(reply.message(), QStringLiteral("unauthorized"));
        QVERIFY(!reply.isMessageOk());
    }

    void imageUploadsAreFormBodies() {
        // The repeated byte 0xFB is chosen for its base64 form: three of them give "+/v7". With
        // the 8 bytes in front, the run falls into step after its first byte, so the text surely
        // has both a plus and a slash.
        const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a") + QByteArray(300, '\xfb');
        const ApiReply reply = Tests::waitFor(UserProvider::accountUploadAvatar(png));
        QVERIFY(reply.isMessageOk());
        QCOMPARE(last().method, QByteArray("POST"));
        QCOMPARE(last().path, QStringLiteral("/account/avatar/upload"));
        QCOMPARE(last().header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        // The base64 text is escaped as a whole. In a form body a bare plus sign would be read as
        // a space, and the picture would arrive damaged.
        const QByteArray expected = "image=" + QUrl::toPercentEncoding(QString::fromLatin1(png.toBase64())) + "&type=png";
        QCOMPARE(last().body, expected);
        QVERIFY(last().body.contains("%2B") || last().body.contains("%2F")); // '+'/'/' of base64 escaped
        // The server stores an address under its own base and not the picture, and that address is
        // what the profile later gives out.
        QVERIFY(api.account(1)->avatar.startsWith(server.baseUrl().toString()));

        QVERIFY(Tests::waitFor(UserProvider::accountProfileWallpaperUpload(png)).isMessageOk());
        // The same bytes are now labelled jpg: the type is fixed by the wrapper and not detected
        // from the content.
        QVERIFY(last().body.endsWith("&type=jpg"));
        QVERIFY(!api.account(1)->customWallpaper.isEmpty());
    }

    void jsonBodies() {
        // The arguments are time, text, title and id, an order unlike that of the JSON keys below.
        QVERIFY(Tests::waitFor(NotificationProvider::notificationUmengSend(1700000000, QStringLiteral("买牛奶"),
                                                                           QStringLiteral("Tarvo 通知提醒"),
                                                                           QStringLiteral("u-1")))
                    .ok());
        QCOMPARE(last().method, QByteArray("POST"));
        QCOMPARE(last().header("Content-Type"), QByteArray("application/json"));
        // Comparing the raw text fixes the order of the keys and their spacing, which a comparison
        // of parsed objects would let pass. The "body" field is sent although it is empty.
        QCOMPARE(QString::fromUtf8(last().body),
                 QStringLiteral(R"({"uuid":"u-1","title":"Tarvo 通知提醒","text":"买牛奶","body":"","start_time":1700000000})"));
        QVERIFY(api.account(1)->reminders.contains("u-1"));

        // Everything from the question mark to the next space is replaced, so "?password=hunter2"
        // leaves as "?<redacted>". The path before it and the text after it, line break included,
        // stay.
        QVERIFY(Tests::waitFor(AppProvider::appError(QStringLiteral("4.2 GET /a/b?password=hunter2 failed\nstack"))).ok());
        QCOMPARE(last().path, QStringLiteral("/app/error"));
        QCOMPARE(QString::fromUtf8(last().body),
                 QStringLiteral(R"({"platform":"windows","error":"4.2 GET /a/b?<redacted> failed\nstack"})"));
        // One call leaves one report on the server. The cast matches the unsigned type that size()
        // returns.
        QCOMPARE(api.errorReports().size(), size_t(1));
    }

    // Follows one text through both directions: packed by the push, stored by the server, and
    // unpacked after the pull to exactly the same JSON, Chinese characters included.
    void syncPushSendsBareGzipTextAndPullReturnsIt() {
        const QString json = QStringLiteral(R"([{"uuid":"a","data":"专注"}])");
        const ApiReply pushed = Tests::waitFor(SyncProvider::syncSyncPush(json));
        QVERIFY(pushed.isMessageOk());
        QCOMPARE(last().method, QByteArray("POST"));
        QCOMPARE(last().query.query(QUrl::FullyEncoded), QStringLiteral("file=box_full"));
        // The body is the packed text itself; had it been encoded as JSON, it would start with a
        // quotation mark.
        QVERIFY(!last().body.startsWith('"'));
        // The URL-safe base64 alphabet: minus and underscore instead of plus and slash, with
        // padding only at the end.
        QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]+=*$")).match(QString::fromLatin1(last().body)).hasMatch());
        QCOMPARE(DatabaseHelper::gzipDecode(QString::fromLatin1(last().body)), json);

        const ApiReply pulled = Tests::waitFor(SyncProvider::syncSyncPull());
        QVERIFY(pulled.isMessageOk());
        QCOMPARE(DatabaseHelper::gzipDecode(QString::fromStdString(pulled.value("content").get<std::string>())), json);
    }

    // Takes a new number from the first code to a login with a changed password, passing the phone
    // token of the verification on from step to step.
    void phoneRegistrationFlow() {
        // Not the number wire() sends a code to; the server limits how often one number may ask,
        // as the second request below shows.
        const QString phone = QStringLiteral("13600000000");
        QVERIFY(Tests::waitFor(UserProvider::accountPhoneSendCode(phone)).isCode200());
        QCOMPARE(Tests::waitFor(UserProvider::accountPhoneSendCode(phone)).message(), QStringLiteral("biz.FREQUENCY"));
        // The code is read from the fake API, in place of the text message a user would get.
        const ApiReply verified = Tests::waitFor(UserProvider::accountPhoneVerifyCode(phone, api.verifyCode()));
        QVERIFY(verified.isCode200() && verified.isMessageOk());
        const QString phoneToken = QString::fromStdString(verified.value("phone_token").get<std::string>());
        const ApiReply registered =
            Tests::waitFor(UserProvider::accountRegisterUser(QStringLiteral("新用户"), QStringLiteral("pw1"), phoneToken));
        QVERIFY(registered.isCode200());
        QVERIFY(registered.value("token").is_string());
        // The same token cannot register a second time, but it still works for the login and the
        // reset that follow.
        QCOMPARE(Tests::waitFor(UserProvider::accountRegisterUser(QStringLiteral("x"), QStringLiteral("pw"), phoneToken)).code(),
                 400);
        QCOMPARE(Tests::waitFor(UserProvider::accountCheckAccountState(phone)).message(), QStringLiteral("normal"));
        QVERIFY(Tests::waitFor(UserProvider::accountPhoneTokenLogin(phoneToken)).isCode200());
        QVERIFY(Tests::waitFor(UserProvider::accountForgotPassword(QStringLiteral("pw2"), phoneToken)).isMessageOk());
        // Logging in with pw2 proves the reset took effect, since the account was registered with
        // pw1.
        QVERIFY(Tests::waitFor(UserProvider::accountPhoneLogin(phone, QStringLiteral("pw2"))).isCode200());
    }

    // Takes a room through its life with two accounts. actAs() changes who speaks between the
    // steps, so their order is part of the test: account 1 creates, account 2 joins, account 1
    // starts.
    void focusTogetherRoom() {
        actAs(QStringLiteral("token-user-1"));
        const ApiReply created = Tests::waitFor(FocusTogetherProvider::focusTogetherCreate());
        QVERIFY(created.isMessageOk());
        const QString code = QString::fromStdString(created.value("secret_code").get<std::string>());
        QCOMPARE(code.size(), 6);
        ApiReply info = Tests::waitFor(FocusTogetherProvider::focusTogetherGet(code));
        QVERIFY(info.isMessageOk());
        const int roomId = info.value("info").value("focus_together_id", 0);
        // A room that has not started has status 2; after the successful start further down it has
        // 3.
        QCOMPARE(info.value("info").value("status", 0), 2);
        // Refused while the creator is alone in the room; the identical call succeeds once the
        // second account has joined.
        QCOMPARE(Tests::waitFor(FocusTogetherProvider::focusTogetherStart(roomId)).message(),
                 QStringLiteral("not enough people"));

        const QString data = QStringLiteral(R"({"focusMode":{"name":"读书"},"strictMode":false,"name":"房间"})");
        QVERIFY(Tests::waitFor(FocusTogetherProvider::focusTogetherSetData(data, roomId)).isMessageOk());
        // The JSON goes out unchanged as the whole body, with no form key in front of it, although
        // the content type names a form.
        QCOMPARE(QString::fromUtf8(last().body), data);
        QCOMPARE(last().header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));

        actAs(QStringLiteral("token-dev-2"));
        QVERIFY(Tests::waitFor(FocusTogetherProvider::focusTogetherJoin(code)).isMessageOk());
        actAs(QStringLiteral("token-user-1"));
        QVERIFY(Tests::waitFor(FocusTogetherProvider::focusTogetherStart(roomId)).isMessageOk());
        info = Tests::waitFor(FocusTogetherProvider::focusTogetherGet(code));
        QCOMPARE(info.value("info").value("status", 0), 3);
        QCOMPARE(QString::fromStdString(info.value("info").value("data", std::string())), data);
        // The metadata is JSON kept as a string inside the reply, so it needs a second parse.
        const auto metadata = nlohmann::json::parse(info.value("info").value("cloud_metadata", std::string("{}")));
        // The ids of both accounts, the creator's first.
        QVERIFY(metadata["members"] == nlohmann::json::parse("[1,2]"));
    }

    // Polls the same code before and after the scan: first the status is "wait", then "scanned"
    // together with a token for signing in.
    void qrCodeSignIn() {
        const ApiReply generated = Tests::waitFor(UserProvider::accountQRCodeGenerate());
        const QString code = QString::fromStdString(generated.value("qrcode_code").get<std::string>());
        QVERIFY(Tests::waitFor(UserProvider::accountQRCodeCheck(code)).value("status") == "wait");
        // Plays the part of the phone, where account 2 approves the code.
        api.scanQrCode(code, 2);
        const ApiReply scanned = Tests::waitFor(UserProvider::accountQRCodeCheck(code));
        QVERIFY(scanned.value("status") == "scanned");
        // The token must lead to the account that scanned, which is the one with the dev flag, and
        // not to account 1, whose header the poll was sent with.
        QVERIFY(api.accountByToken(QString::fromStdString(scanned.value("token").get<std::string>()))->dev);
    }

    // Replaces a reminder under the same id, where order decides the outcome: were the new push to
    // overtake the cancel, the cancel would then delete it and no reminder would be left.
    void itemStoreRemindersGoOutInOrder() {
        ApiBoxReminderPusher apiPusher;
        BoxReminderPusher::setInstance(&apiPusher);
        // The shared instance points to a local object. The guard resets it even when a failing
        // check leaves the function early, so no later test meets a dead pointer.
        auto restore = qScopeGuard([] { BoxReminderPusher::setInstance(nullptr); });
        BoxReminderPusher *pusher = BoxReminderPusher::instance();
        actAs(QStringLiteral("token-user-1"));
        pusher->schedule(1700000000, QStringLiteral("买牛奶"), QStringLiteral("Tarvo 通知提醒"), QStringLiteral("u-9"));
        // schedule() returns before the request is done, so the result has to be awaited.
        QTRY_VERIFY(api.account(1)->reminders.contains("u-9"));
        server.clearLog();
        // An update: the old push is dropped, then the new one set. The slow
        // cancel must still land first.
        server.delayNext(QStringLiteral("/notification/umeng/cancel"), 200);
        pusher->cancel(QStringLiteral("u-9"));
        pusher->schedule(1700000600, QStringLiteral("买牛奶"), QStringLiteral("Tarvo 通知提醒"), QStringLiteral("u-9"));
        ApiBoxReminderPusher *api_pusher = &apiPusher;
        // While the cancel is unanswered the new push waits its turn.
        QTRY_COMPARE(server.log().size(), 1);
        // Two, because the cancel still counts as pending until its reply is in, along with the
        // push behind it.
        QCOMPARE(api_pusher->pendingCount(), 2);
        // Gives a push sent too early the chance to reach the log before the size is checked
        // again.
        QCoreApplication::processEvents();
        QCOMPARE(server.log().size(), 1);
        QTRY_COMPARE(api_pusher->pendingCount(), 0);
        QCOMPARE(server.log().size(), 2);
        QCOMPARE(server.log().at(0).path, QStringLiteral("/notification/umeng/cancel"));
        QCOMPARE(server.log().at(1).path, QStringLiteral("/notification/umeng/send"));
        QVERIFY(api.account(1)->reminders.contains("u-9"));
        // The later of the two times, so the reminder found is the new one and not a leftover of
        // the first.
        QCOMPARE(api.account(1)->reminders["u-9"]["start_time"].get<qint64>(), 1700000600);
    }

    // Without a signed-in user the wrapper makes up its own reply, a success with an empty
    // backpack, and the server hears nothing. The shared header set by actAs() does not count as a
    // signed-in user.
    void backpackItemWhileSignedOutAsksNobody() {
        QVERIFY(!HttpApi::hasSignedInUser());
        const ApiReply reply = Tests::waitFor(BackpackProvider::backpackGetBackpackItem(17));
        QVERIFY(reply.isCode200());
        // An empty array and not null, so callers can go through it as they would with a server's
        // reply.
        QVERIFY(reply.value("backpack") == nlohmann::ordered_json::array());
        QVERIFY(server.log().isEmpty());
    }
};

QTEST_MAIN(TestApiProviders)
#include "tst_api_providers.moc"
