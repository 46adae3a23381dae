// The API client against the loopback fake server: headers and the bearer
// token, query and body encoding, failures and the toasts they raise, the
// time-outs on the fake clock, and what error texts may carry.
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <memory>
#include <qcoro/qcorotask.h>

#include "fake_api.h"
#include "fake_clock.h"
#include "fake_server.h"
#include "app_globals.h"
#include "heartbeat.h"
#include "page/setting/api_provider/api_endpoints.h"
#include "page/setting/api_provider/http_api.h"
#include "utils/redaction.h"
#include "recording_ui_bridge.h"
#include "utils/settings.h"
#include "wait_for.h"

// Needed for the error column in failures_data().
Q_DECLARE_METATYPE(ApiReply::Error)

class TestHttpApi : public QObject {
    Q_OBJECT

    FakeServer server;
    // Holds a pointer to server, so server must stay declared above it: members are built in order
    // and destroyed in reverse.
    FakeApi api{&server};
    RecordingUiBridge ui;

    // last() needs a non-empty log. Call this only after a request has been waited for, since
    // init() clears the log before each test.
    FakeServer::Request lastRequest() const { return server.log().last(); }
    QStringList toastTexts() const {
        QStringList out;
        for (const auto &t : ui.toasts)
            out << t.first;
        return out;
    }

private Q_SLOTS:
    // The server has to be started before the application is pointed at it. The client is set up
    // once and shared by all the tests in this class.
    void initTestCase() {
        QVERIFY(server.start());
        api.pointAppHere();
        HttpApi::init();
        HttpApi::init(); // a second call must not double the toasts
    }

    // Qt Test runs this before each test method and each data row, so toast and request counts
    // start from zero. The client's Authorization header is not reset here, so it carries over
    // from test to test.
    void init() {
        server.resetControls();
        server.clearLog();
        ui.toasts.clear();
    }

    // Each source is tried while the weaker ones are still in place: first neither variable nor
    // setting, then the setting alone, then the variable over the setting. ApiEndpoints picks up
    // each change at once, with no reload.
    void baseAddressesComeFromEnvironmentThenSettingsThenDefault() {
        // Holds the fake server's address at this point; the last check of this method relies on
        // getting it back.
        const QByteArray savedApi = qgetenv("TARVO_API_BASE");
        const QByteArray savedConfig = qgetenv("TARVO_CONFIG_BASE");
        Settings *settings = Tests::appSettings();

        qunsetenv("TARVO_API_BASE");
        qunsetenv("TARVO_CONFIG_BASE");
        QCOMPARE(ApiEndpoints::apiBase(), QUrl(QString::fromLatin1(ApiEndpoints::defaultApiBase)));
        QCOMPARE(ApiEndpoints::configBase(), QUrl(QString::fromLatin1(ApiEndpoints::defaultConfigBase)));
        // The .example domain is reserved and belongs to no real host, so a build without
        // configuration cannot reach a live service by accident.
        QVERIFY(ApiEndpoints::apiBase().host().endsWith(QLatin1String(".example")));
        QVERIFY(ApiEndpoints::configBase().host().endsWith(QLatin1String(".example")));

        settings->setValue(QStringLiteral("apiBaseUrl"), QStringLiteral("http://127.0.0.1:1/api"));
        // A closing slash is added, /api becoming /api/. Without it, resolving a relative path
        // against the base would replace the last segment instead of extending it.
        QCOMPARE(ApiEndpoints::apiBase(), QUrl(QStringLiteral("http://127.0.0.1:1/api/")));

        // The setting still names port 1, so reading port 2 shows that the variable wins.
        qputenv("TARVO_API_BASE", "http://127.0.0.1:2");
        QCOMPARE(ApiEndpoints::apiBase(), QUrl(QStringLiteral("http://127.0.0.1:2/")));

        settings->setValue(QStringLiteral("apiBaseUrl"), QString());
        qputenv("TARVO_API_BASE", savedApi);
        qputenv("TARVO_CONFIG_BASE", savedConfig);
        // Unlike ApiEndpoints, HttpApi keeps the base address it last loaded, so a change of the
        // environment needs this call to take effect.
        HttpApi::reloadBaseUrl();
        QCOMPARE(HttpApi::baseUrl(), api.apiBase());
    }

    // Must stay above the tests that pass a token. Qt Test runs the methods in the order of
    // declaration, and once a token has been sent the client keeps sending it.
    void sendsUserAgentAndNoAuthorizationBeforeAnyToken() {
        const ApiReply reply = Tests::waitFor(HttpApi::get(QStringLiteral("/account/phone/check"), {{"phone", "1"}}));
        QVERIFY(reply.ok());
        // Compared in full, version included, so a change of the client's version string has to be
        // made here too.
        QCOMPARE(lastRequest().header("User-Agent"), QByteArray("Tarvo 4.2.250807"));
        QVERIFY(lastRequest().header("Authorization").isEmpty());
        QCOMPARE(lastRequest().method, QByteArray("GET"));
    }

    void givenTokenIsSentAndStaysForLaterRequests() {
        ApiReply reply = Tests::waitFor(HttpApi::request(QStringLiteral("/account/profile/get"),
                                                         HttpApiOptions().withToken(QStringLiteral("token-user-1"))));
        QVERIFY(reply.isMessageOk());
        QCOMPARE(lastRequest().header("Authorization"), QByteArray("Bearer token-user-1"));

        // No token now and nobody signed in: the last header still goes out.
        reply = Tests::waitFor(HttpApi::get(QStringLiteral("/device/list")));
        QVERIFY(reply.isCode200());
        QCOMPARE(lastRequest().header("Authorization"), QByteArray("Bearer token-user-1"));

        // A newly given token replaces the kept header.
        reply = Tests::waitFor(HttpApi::request(QStringLiteral("/account/profile/get"),
                                                HttpApiOptions().withToken(QStringLiteral("token-dev-2"))));
        QCOMPARE(lastRequest().header("Authorization"), QByteArray("Bearer token-dev-2"));
        // The fallback is 0, so a reply without a user id fails here; the 2 shows that the server
        // went by the second token.
        QCOMPARE(reply.value("user").value("id", 0), 2);
    }

    void queryEncoding_data() {
        QTest::addColumn<QueryParams>("params");
        QTest::addColumn<QByteArray>("expected");
        // A parameter without a value is written as the bare key, with no equals sign. An empty
        // string is a value, so it keeps the sign, as the row for k shows.
        QTest::newRow("bare key first") << QueryParams{{"group_id", std::nullopt}, {"start", "0"}, {"max_count", "10"}}
                                        << QByteArray("group_id&start=0&max_count=10");
        QTest::newRow("order kept") << QueryParams{{"z", "1"}, {"a", "2"}} << QByteArray("z=1&a=2");
        // A space becomes %20 and a literal plus %2B, so a reader that takes plus for a space
        // still gets the right text. The & and = inside the value become %26 and %3D and cannot
        // split it.
        QTest::newRow("reserved characters") << QueryParams{{"password", "a&b=c d+e?/#"}}
                                             << QByteArray("password=a%26b%3Dc%20d%2Be%3F%2F%23");
        QTest::newRow("empty value keeps =") << QueryParams{{"k", ""}} << QByteArray("k=");
        QTest::newRow("unicode") << QueryParams{{"username", "专注"}} << QByteArray("username=%E4%B8%93%E6%B3%A8");
    }
    void queryEncoding() {
        QFETCH(QueryParams, params);
        QFETCH(QByteArray, expected);
        QCOMPARE(HttpApi::encodeQuery(params), expected);
        Tests::waitFor(HttpApi::get(QStringLiteral("/account/phone/check"), params));
        // Checks the query as it arrived, so QUrl must not have encoded it again on the way,
        // turning %26 into %2526. FullyEncoded keeps the escapes for the comparison.
        QCOMPARE(lastRequest().query.query(QUrl::FullyEncoded).toLatin1(), expected);
    }

    void formBodyIsUrlEncodedAndTextBodyIsSentUnchanged() {
        // The image value uses the characters of base64 that have a meaning in forms: a bare plus
        // would be decoded as a space, and = separates key from value.
        const FormFields fields{{"image", "ab+/=="}, {"type", "png"}, {"note", "a b&c"}};
        Tests::waitFor(HttpApi::request(QStringLiteral("/account/avatar/upload"),
                                        HttpApiOptions()
                                            .post()
                                            .withData(RequestBody::fromForm(fields))
                                            .withContentType(QStringLiteral("application/x-www-form-urlencoded"))));
        QCOMPARE(lastRequest().method, QByteArray("POST"));
        QCOMPARE(lastRequest().body, QByteArray("image=ab%2B%2F%3D%3D&type=png&note=a%20b%26c"));
        QCOMPARE(lastRequest().header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));

        // Carries the same form content type as the request above, yet its space and & must arrive
        // untouched. The way the body was built decides about encoding, not the declared type.
        const QByteArray text = R"({"name":"a b&c","focusMode":1})";
        Tests::waitFor(HttpApi::request(QStringLiteral("/cloud_table/focus_together/set_data"),
                                        HttpApiOptions()
                                            .post()
                                            .withParams({{"focus_together_id", "1"}})
                                            .withData(RequestBody::fromText(text))
                                            .withContentType(QStringLiteral("application/x-www-form-urlencoded"))));
        QCOMPARE(lastRequest().body, text);
        QCOMPARE(lastRequest().header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        // Parameters go into the query on a POST too, apart from the body.
        QCOMPARE(lastRequest().query.queryItemValue(QStringLiteral("focus_together_id")), QStringLiteral("1"));
    }

    void nonJsonReplyReachesTheCallerUndecoded() {
        server.on("GET", QStringLiteral("/plain"), [](const FakeServer::Request &) {
            return FakeServer::Reply{200, "hello", "text/plain"};
        });
        const ApiReply reply = Tests::waitFor(HttpApi::get(QStringLiteral("/plain")));
        QVERIFY(reply.ok());
        // Text that is not declared as JSON is handed over as a JSON string value, so callers can
        // still use data without a second field.
        QVERIFY(reply.data.is_string());
        QCOMPARE(reply.data.get<std::string>(), std::string("hello"));
        // ok() speaks for the transfer alone; isMessageOk() also depends on the content, and plain
        // text does not satisfy it.
        QVERIFY(!reply.isMessageOk());
        QVERIFY(ui.toasts.isEmpty());
    }

    void failures_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("malformed");
        QTest::addColumn<ApiReply::Error>("error");
        QTest::addColumn<bool>("toasted");
        QTest::newRow("500 toasts") << 500 << false << ApiReply::Error::BadResponse << true;
        QTest::newRow("404 toasts") << 404 << false << ApiReply::Error::BadResponse << true;
        QTest::newRow("400 toasts") << 400 << false << ApiReply::Error::BadResponse << true;
        // The one failure in this table without a toast; the caller still gets BadResponse and the
        // status.
        QTest::newRow("422 is silent") << 422 << false << ApiReply::Error::BadResponse << false;
        // The status of 0 is a filler: failures() does not use it in a malformed row and expects
        // 200.
        QTest::newRow("malformed JSON toasts") << 0 << true << ApiReply::Error::BadFormat << true;
    }
    void failures() {
        QFETCH(int, status);
        QFETCH(bool, malformed);
        QFETCH(ApiReply::Error, error);
        QFETCH(bool, toasted);
        const QString path = QStringLiteral("/device/list");
        if (malformed)
            server.malformedNext(path);
        else
            server.failNext(path, status);
        const ApiReply reply = Tests::waitFor(HttpApi::get(path));
        QVERIFY(!reply.ok());
        QCOMPARE(reply.error, error);
        // A malformed body arrives under a successful HTTP status, so callers must look at error
        // and not at the status alone.
        QCOMPARE(reply.status, malformed ? 200 : status);
        QVERIFY(!reply.isCode200());
        QVERIFY(!reply.errorText.isEmpty());
        if (toasted) {
            // Exactly one toast per failure. A handler connected twice by the repeated init()
            // would show up here as two.
            QCOMPARE(ui.toasts.size(), 1);
            QCOMPARE(ui.toasts.first().first, QStringLiteral("网络错误：") + reply.errorText);
            QCOMPARE(ui.toasts.first().second, 2000);
        } else {
            QVERIFY(ui.toasts.isEmpty());
        }
        // The next call is not affected.
        QVERIFY(Tests::waitFor(HttpApi::get(path)).ok());
    }

    void refusedConnectionFailsWithToast() {
        // Borrows a free port from the system and closes it again, so that nothing is listening
        // when the client connects and the connection is refused.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 closedPort = probe.serverPort();
        probe.close();
        qputenv("TARVO_API_BASE", QStringLiteral("http://127.0.0.1:%1/").arg(closedPort).toLatin1());
        HttpApi::reloadBaseUrl();
        const ApiReply reply = Tests::waitFor(HttpApi::get(QStringLiteral("/device/list")));
        // Restored before the checks, because a failing check returns at once and would leave
        // later tests pointed at the closed port.
        api.pointAppHere();
        QCOMPARE(reply.error, ApiReply::Error::ConnectionError);
        // No HTTP response came in, so there is no status to report.
        QCOMPARE(reply.status, 0);
        QCOMPARE(ui.toasts.size(), 1);
        QVERIFY(ui.toasts.first().first.startsWith(QStringLiteral("网络错误：[connection error]")));
    }

    void connectTimeoutFailsSilently() {
        // A listener whose accept queue is full: the kernel drops further
        // connection attempts, so the connect never completes.
        QTcpServer blackHole;
        // The backlog takes effect only when set before listen(). Pausing accepts below keeps Qt
        // from emptying the queue again.
        blackHole.setListenBacklogSize(0);
        QVERIFY(blackHole.listen(QHostAddress::LocalHost));
        blackHole.pauseAccepting();
        QList<QTcpSocket *> fillers;
        for (int i = 0; i < 2; ++i) {
            auto *socket = new QTcpSocket(this);
            socket->connectToHost(QHostAddress::LocalHost, blackHole.serverPort());
            fillers << socket;
        }
        // Only the first filler is waited for; with the queue full, the second may never finish
        // connecting.
        QVERIFY(fillers.first()->waitForConnected(2000));

        // Has to exist before the request starts, so that the request's timers run on it and not
        // on real time.
        FakeClock clock;
        qputenv("TARVO_API_BASE", QStringLiteral("http://127.0.0.1:%1/").arg(blackHole.serverPort()).toLatin1());
        HttpApi::reloadBaseUrl();
        auto task = HttpApi::get(QStringLiteral("/device/list"), {{"password", "hunter2"}});
        // The request starts when get() is called, not when the task is awaited, so its connect
        // timer is already pending.
        QCOMPARE(clock.pendingCount(), 1);
        // Stops one millisecond short of the limit, then adds the last one below, which pins the
        // time-out to its exact value. Events are processed in between so that a task finishing
        // too early would be noticed.
        clock.advance(HttpApi::connectTimeoutMs - 1);
        QCoreApplication::processEvents();
        QVERIFY(!task.isReady());
        clock.advance(1);
        const ApiReply reply = Tests::waitFor(std::move(task));
        api.pointAppHere();
        qDeleteAll(fillers);

        QCOMPARE(reply.error, ApiReply::Error::ConnectionTimeout);
        QVERIFY(reply.errorText.contains(QLatin1String("[connection timeout]")));
        // The error text may name the request but not its query values.
        QVERIFY(!reply.errorText.contains(QLatin1String("hunter2")));
        QVERIFY(ui.toasts.isEmpty());
    }

    void receiveTimeoutFailsWithToast() {
        FakeClock clock;
        const QString path = QStringLiteral("/device/list");
        // Far longer than the test waits, so the reply cannot arrive first. The delay is not on
        // the fake clock, or it would be counted among the pending timers below.
        server.delayNext(path, 10 * 60 * 1000);
        auto task = HttpApi::get(path);
        QTRY_COMPARE(server.requestsTo(path).size(), 1);
        // Connected: the receive timer runs beside the spent connect timer.
        QTRY_COMPARE(clock.pendingCount(), 2);
        // Brings the connect timer to its end, which must do nothing now that the connection
        // stands.
        clock.advance(HttpApi::connectTimeoutMs);
        QCoreApplication::processEvents();
        QVERIFY(!task.isReady());
        // The clock has not moved since the receive timer started, so the connect time-out plus
        // this remainder adds up to exactly the receive time-out.
        clock.advance(HttpApi::receiveTimeoutMs - HttpApi::connectTimeoutMs);
        const ApiReply reply = Tests::waitFor(std::move(task));
        QCOMPARE(reply.error, ApiReply::Error::ReceiveTimeout);
        QCOMPARE(ui.toasts.size(), 1);
        QVERIFY(ui.toasts.first().first.startsWith(QStringLiteral("网络错误：[receive timeout]")));
        // Both timers are gone; a leftover one could still fire after the request is over.
        QCOMPARE(clock.pendingCount(), 0);
    }

    // The bearer token goes to the API endpoint only: a redirect to another
    // origin is not followed; one within the endpoint is, with the token.
    void tokenIsNeverRedirectedToAnotherHost() {
        // Both servers run on the loopback address and differ by port, which is enough to make
        // them different origins.
        FakeServer elsewhere;
        QVERIFY(elsewhere.start());
        elsewhere.on("GET", QStringLiteral("/collect"), [](const FakeServer::Request &) {
            return FakeServer::json(R"({"code":200})");
        });
        const QByteArray away = elsewhere.baseUrl().toEncoded() + "/collect";
        const QByteArray here = server.baseUrl().toEncoded() + "/device/list";
        server.on("GET", QStringLiteral("/moved-away"), [away](const FakeServer::Request &) {
            return FakeServer::Reply{302, "", "text/plain", {{"Location", away}}};
        });
        server.on("GET", QStringLiteral("/moved-here"), [here](const FakeServer::Request &) {
            return FakeServer::Reply{302, "", "text/plain", {{"Location", here}}};
        });
        // Leaves a token in the client, so the two redirected calls below carry it without naming
        // it.
        Tests::waitFor(HttpApi::request(QStringLiteral("/account/profile/get"),
                                        HttpApiOptions().withToken(QStringLiteral("token-redirect"))));

        const ApiReply refused = Tests::waitFor(HttpApi::get(QStringLiteral("/moved-away")));
        QVERIFY(!refused.ok());
        // The decisive check: the other server saw no request at all, with or without the token.
        QVERIFY(elsewhere.log().isEmpty());

        const ApiReply followed = Tests::waitFor(HttpApi::get(QStringLiteral("/moved-here")));
        QVERIFY2(followed.ok(), qPrintable(followed.errorText));
        // init() emptied the log, so this single entry is the request made by following the
        // redirect.
        QCOMPARE(server.requestsTo(QStringLiteral("/device/list")).size(), 1);
        QCOMPARE(server.requestsTo(QStringLiteral("/device/list")).first().header("Authorization"),
                 QByteArray("Bearer token-redirect"));
    }

    // A reply that is only slow (the request reached the server) is waited
    // for up to the receive time-out; the connect time-out no longer applies.
    void slowReplyIsNotAConnectionTimeout() {
        FakeClock clock;
        const QString path = QStringLiteral("/device/list");
        server.delayNext(path, 300);
        auto task = HttpApi::get(path);
        // The clock may move only once the server has the request. Advancing it earlier could hit
        // a request that is still connecting and end it as a connect time-out.
        QTRY_COMPARE(server.requestsTo(path).size(), 1);
        clock.advance(HttpApi::connectTimeoutMs + 1000);
        const ApiReply reply = Tests::waitFor(std::move(task));
        QVERIFY2(reply.ok(), qPrintable(reply.errorText));
        QVERIFY(ui.toasts.isEmpty());
    }

    // The network layer keeps six connections per server and queues further
    // requests: a queued request waits while the others answer slowly but
    // steadily, instead of failing as a connect time-out after 5 s, and is
    // answered once a connection is free.
    void queuedRequestIsNotAConnectionTimeoutWhileTheServerAnswers() {
        FakeClock clock;
        QTcpServer slow;
        QVERIFY(slow.listen(QHostAddress::LocalHost));
        QList<QTcpSocket *> sockets;
        // Captured by reference, so flipping it later changes how the handlers answer requests
        // that arrive from then on.
        bool answerWhole = false;
        connect(&slow, &QTcpServer::newConnection, this, [&] {
            // One newConnection signal can stand for several waiting connections, hence the loop.
            while (QTcpSocket *socket = slow.nextPendingConnection()) {
                sockets << socket;
                connect(socket, &QTcpSocket::readyRead, socket, [socket, &answerWhole] {
                    socket->readAll();
                    // Announces three bytes but sends none yet. The reply is thus under way but
                    // unfinished, and its connection stays taken.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 3\r\n\r\n");
                    if (answerWhole)
                        socket->write("xyz");
                });
            }
        });
        qputenv("TARVO_API_BASE", QStringLiteral("http://127.0.0.1:%1/").arg(slow.serverPort()).toLatin1());
        HttpApi::reloadBaseUrl();
        std::vector<QCoro::Task<ApiReply>> tasks;
        for (int i = 0; i < 7; ++i)
            tasks.push_back(HttpApi::get(QStringLiteral("/slow")));
        // Six replies are under way (a spent connect timer and a receive
        // timer each); the seventh waits with its connect timer.
        QTRY_COMPARE(clock.pendingCount(), 13);
        QCOMPARE(sockets.size(), 6);
        // Two steps of 3000 ms make 6 s, past the 5 s connect limit of the queued request. Each
        // step also feeds one byte to the six open replies, leaving them one byte short of the
        // announced three.
        for (const char *piece : {"x", "y"}) {
            clock.advance(3000);
            for (QTcpSocket *socket : std::as_const(sockets))
                socket->write(piece);
            QTest::qWait(100); // the bytes reach the replies
        }
        QVERIFY(!tasks.back().isReady());
        // Set before the last bytes go out: they free the connections, and the seventh request
        // arriving on one of them must get a whole answer.
        answerWhole = true;
        for (QTcpSocket *socket : std::as_const(sockets))
            socket->write("z");
        for (auto &task : tasks) {
            const ApiReply reply = Tests::waitFor(std::move(task));
            QVERIFY2(reply.ok(), qPrintable(reply.errorText));
            QCOMPARE(reply.data.get<std::string>(), std::string("xyz"));
        }
        api.pointAppHere();
        QVERIFY(ui.toasts.isEmpty());
    }

    // Replies past a limit fail with a clear error and give the caller
    // nothing, and the UI thread keeps answering meanwhile.
    void repliesPastTheLimits_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("reason");
        // Valid JSON with one long string, about 5.2 million bytes, so size is the only limit it
        // breaks.
        QTest::newRow("5 MB") << "[\"" + QByteArray(5 * 1024 * 1024, 'x') + "\"]" << "larger than 4 MB";
        // Only 2 MB long, so it passes the size limit and has to be stopped by its depth. A parser
        // recursing once per level could run out of stack on it.
        QTest::newRow("a million levels deep") << QByteArray(1'000'000, '[') + QByteArray(1'000'000, ']')
                                               << "nested deeper than 64 levels";
        QByteArray wide = "{";
        for (int i = 0; i < 200'000; ++i)
            wide += (i ? ",\"k" : "\"k") + QByteArray::number(i) + "\":0";
        // About 2.3 MB and one level deep, so neither size nor depth applies and the number of
        // keys is what gets it refused.
        QTest::newRow("200,000 keys") << wide + "}" << "an object has more than 50000 keys";
    }
    void repliesPastTheLimits() {
        QFETCH(QByteArray, body);
        QFETCH(QString, reason);
        server.on("GET", QStringLiteral("/big"), [body](const FakeServer::Request &) { return FakeServer::json(body); });
        // Created before the request, so it covers the download and the checking of the body as
        // well.
        Heartbeat heartbeat;
        const ApiReply reply = Tests::waitFor(HttpApi::get(QStringLiteral("/big")));
        QCOMPARE(reply.error, ApiReply::Error::TooLarge);
        // Nothing of the body is passed on, not even the part read before the limit was hit.
        QVERIFY(reply.data.is_null());
        QVERIFY2(reply.errorText.startsWith(QStringLiteral("[reply too large] GET /big: ") + reason),
                 qPrintable(reply.errorText));
        QCOMPARE(toastTexts(), QStringList{QStringLiteral("网络错误：") + reply.errorText});
        QVERIFY2(heartbeat.longestBusyMs() <= 300, qPrintable(QString::number(heartbeat.longestBusyMs())));
    }

    // A reply that announces no length is cut off once it passes the limit.
    void unannouncedLongReplyIsCutOff() {
        QTcpServer endless;
        QVERIFY(endless.listen(QHostAddress::LocalHost));
        connect(&endless, &QTcpServer::newConnection, this, [&endless] {
            QTcpSocket *socket = endless.nextPendingConnection();
            // Shared by the two handlers below, which outlive this function; a local counter would
            // be gone by the time they run.
            auto chunks = std::make_shared<int>(0);
            // 16 MB in 256 KB pieces, each written once the last one left.
            auto more = [socket, chunks] {
                // bytesWritten can come several times for one piece. Waiting for an empty buffer
                // keeps a single piece in flight, so the body does not pile up in memory.
                if (socket->bytesToWrite() > 0)
                    return;
                // 64 pieces of 256 KB make the 16 MB; the 65th call closes the connection, which
                // marks the end of a body sent without a length.
                if (++*chunks > 64) {
                    socket->disconnectFromHost();
                    return;
                }
                socket->write(QByteArray(256 * 1024, 'x'));
            };
            connect(socket, &QTcpSocket::bytesWritten, socket, more);
            connect(socket, &QTcpSocket::readyRead, socket, [socket, chunks] {
                socket->readAll();
                // A request may arrive in several reads. Once pieces are flowing, another header
                // would land in the middle of the body.
                if (*chunks > 0)
                    return;
                // With no Content-Length the client cannot refuse from the header and has to count
                // what it receives. Sending the header also triggers bytesWritten, which starts
                // the first piece.
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n[\"");
            });
        });
        qputenv("TARVO_API_BASE", QStringLiteral("http://127.0.0.1:%1/").arg(endless.serverPort()).toLatin1());
        HttpApi::reloadBaseUrl();
        const ApiReply reply = Tests::waitFor(HttpApi::get(QStringLiteral("/stream")));
        api.pointAppHere();
        QCOMPARE(reply.error, ApiReply::Error::TooLarge);
        QVERIFY(reply.errorText.contains(QLatin1String("larger than 4 MB")));
    }

    // A large reply within the limits arrives whole without holding up the
    // UI thread.
    void largeReplyWithinTheLimits() {
        QByteArray body = "{";
        // Stays below each limit: 40,000 keys against 50,000, two levels deep, and about 75 bytes
        // per entry, which makes roughly 3 MB against 4 MB.
        for (int i = 0; i < 40'000; ++i)
            body += (i ? ",\"item" : "\"item") + QByteArray::number(i) + "\":{\"id\":" + QByteArray::number(i) +
                    ",\"name\":\"" + QByteArray(40, 'n') + "\"}";
        body += "}";
        // Guards the test itself: if the entries were made shorter, the body might no longer be
        // large enough to show a stall.
        QVERIFY(body.size() > 2 * 1024 * 1024);
        server.on("GET", QStringLiteral("/large"), [body](const FakeServer::Request &) { return FakeServer::json(body); });
        Heartbeat heartbeat;
        const ApiReply reply = Tests::waitFor(HttpApi::get(QStringLiteral("/large")));
        QVERIFY2(reply.ok(), qPrintable(reply.errorText));
        QCOMPARE(reply.data.size(), size_t(40'000));
        // The last key written is read back, so a body cut short would be noticed.
        QCOMPARE(reply.data["item39999"]["id"].get<int>(), 39999);
        QVERIFY2(heartbeat.longestBusyMs() <= 300, qPrintable(QString::number(heartbeat.longestBusyMs())));
    }

    void errorTextsCarryNoSecrets() {
        // Puts a token into the client's kept header, so the failing request below has a secret in
        // its header as well as in its query.
        Tests::waitFor(HttpApi::request(QStringLiteral("/account/profile/get"),
                                        HttpApiOptions().withToken(QStringLiteral("sekrit-token"))));
        server.failNext(QStringLiteral("/account/phone/login/password"), 500);
        const ApiReply reply = Tests::waitFor(HttpApi::get(QStringLiteral("/account/phone/login/password"),
                                                           {{"phone", "13800000000"}, {"password", "hunter2"}}));
        QCOMPARE(reply.error, ApiReply::Error::BadResponse);
        QCOMPARE(ui.toasts.size(), 1);
        // Both the text for the caller and the one shown to the user are checked. The path has to
        // remain in them, so dropping the whole address would fail as well.
        for (const QString &text : {reply.errorText, ui.toasts.first().first}) {
            QVERIFY2(!text.contains(QLatin1String("hunter2")), qPrintable(text));
            QVERIFY2(!text.contains(QLatin1String("13800000000")), qPrintable(text));
            QVERIFY2(!text.contains(QLatin1String("sekrit")), qPrintable(text));
            QVERIFY(text.contains(QLatin1String("/account/phone/login/password")));
        }
    }

    void redactSecrets_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The query is replaced from the question mark up to the next space; the address before it
        // and the server's message after it stay readable.
        QTest::newRow("url query") << "Error transferring http://h/a/b?password=x&phone=1 - server replied: Bad"
                                   << "Error transferring http://h/a/b?<redacted> - server replied: Bad";
        QTest::newRow("path query") << "GET /account/phone/reset?phone_token=t1&password=p failed"
                                    << "GET /account/phone/reset?<redacted> failed";
        // The whole header value goes, scheme included, while a bearer token in running text keeps
        // the word before it. That word is matched in lower case too.
        QTest::newRow("authorization header") << "Authorization: Bearer abc.def" << "Authorization: <redacted>";
        // The replacement stops at the closing quote, so the text around it keeps its JSON form.
        QTest::newRow("json header") << R"({"Authorization":"Bearer abc"})" << R"({"Authorization":"<redacted>"})";
        QTest::newRow("bare bearer") << "sent bearer abc123 to server" << "sent bearer <redacted> to server";
        QTest::newRow("plain text kept") << "连接失败：主机不可达" << "连接失败：主机不可达";
    }
    void redactSecrets() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // The leading :: is needed because this method has the same name and hides the global
        // function.
        QCOMPARE(::redactSecrets(text), expected);
    }
};

QTEST_MAIN(TestHttpApi)
#include "tst_http_api.moc"
