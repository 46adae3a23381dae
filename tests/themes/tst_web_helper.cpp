#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QWebChannel>
#include <QtTest>
#include <functional>

#include "page/scene/scene_render_engine/bridge_script.h"
#include "utils/shared_frames.h"
#include "utils/web_helper_protocol.h"

// The web helper program driven through its protocol, as the app drives it:
// one helper for the whole run, started with QProcess, its standard output
// read as framed messages (anything else there breaks the stream and fails
// the test).
namespace {

// The engine's own start and page loads take real time.
constexpr int kWaitMs = 60'000;

const QRgb kPageColour = qRgb(10, 200, 30);
const QRgb kSecondColour = qRgb(200, 20, 90);

// A theme page: a known background, a button in the top left corner that
// counts its clicks, and a call to the app through the bridge script.
constexpr const char *kThemePage = R"HTML(<!doctype html>
<html><head><style>
  html, body { margin: 0; height: 100%; background: rgb(10, 200, 30); }
  #button { position: absolute; left: 0; top: 0; width: 100px; height: 50px; }
</style></head>
<body>
<button id="button" onclick="window.clicks = (window.clicks || 0) + 1">press</button>
<input id="field" style="position: absolute; left: 0; top: 60px; width: 100px;">
<div style="height: 3000px"></div>
<script>
  window.clicks = 0;
  tarvo.call(['app', 'ping', 5]).then(function (value) { window.answered = value; });
  console.log('theme page ready');
</script>
</body></html>
)HTML";

// A sync page: one message through window.tarvo_handler once loaded.
constexpr const char *kSyncPage = R"HTML(<!doctype html>
<html><body><script>
  window.tarvo_handler({hello: 'sync'});
</script></body></html>
)HTML";

bool writeFile(const QString &path, const char *text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) > 0;
}

class HelperClient {
public:
    explicit HelperClient(const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment()) {
        _process.setProcessEnvironment(environment);
        _process.setProgram(qEnvironmentVariable("TARVO_DATA_DIR") + QLatin1Char('/') +
                            QLatin1String(WebHelperProtocol::kProgramName));
        // The engine's and Qt's logging stays on standard error.
        _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(&_process, &QProcess::readyReadStandardOutput, [this] { read(); });
    }

    QProcess &process() { return _process; }
    bool streamBroken() const { return _broken; }

    void send(const QCborMap &message) { _process.write(WebHelperProtocol::encode(message)); }

    // The first message received that `match` accepts, taken out of those
    // received; an empty map after the time-out.
    QCborMap take(const std::function<bool(const QCborMap &)> &match, int timeoutMs = kWaitMs) {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            for (qsizetype i = 0; i < _received.size(); ++i) {
                if (match(_received.at(i)))
                    return _received.takeAt(i);
            }
            if (_broken || timer.elapsed() > timeoutMs || _process.state() == QProcess::NotRunning)
                return {};
            _process.waitForReadyRead(100);
        }
    }

    QCborMap take(const QString &op, int timeoutMs = kWaitMs) {
        return take([op](const QCborMap &m) { return m.value(QStringLiteral("op")).toString() == op; }, timeoutMs);
    }

    // Forgets the messages of kind `op` received so far.
    void drop(const QString &op) {
        read();
        _received.removeIf([&op](const QCborMap &m) { return m.value(QStringLiteral("op")).toString() == op; });
    }

private:
    void read() {
        _buffer += _process.readAllStandardOutput();
        if (!WebHelperProtocol::takeMessages(_buffer, _received))
            _broken = true;
    }

    QProcess _process;
    QByteArray _buffer;
    QList<QCborMap> _received;
    bool _broken = false;
};

QString opOf(const QCborMap &m) { return m.value(QStringLiteral("op")).toString(); }

// JavaScript has one kind of number; whether one arrives as a CBOR integer or
// a double is the engine's choice.
QCborValue numbersAsDoubles(const QCborValue &value) {
    return value.isInteger() ? QCborValue(double(value.toInteger())) : value;
}

} // namespace

class TestWebHelper : public QObject {
    Q_OBJECT

private:
    HelperClient _helper;
    QTemporaryDir _folder;
    QString _host;
    int _nextScript = 1;

    QCborMap viewMessage(const QString &op) const {
        return QCborMap{{QStringLiteral("op"), op}, {QStringLiteral("view"), 1}};
    }

    // The theme folder's main.html in view 1 of `helper`, of `size`; its
    // pictures in shared memory when `shared`.
    void showThemePage(HelperClient &helper, QSize size, bool shared = false) const {
        helper.send(QCborMap{{QStringLiteral("op"), QStringLiteral("root.add")},
                             {QStringLiteral("host"), _host},
                             {QStringLiteral("folder"), _folder.path()}});
        QCborMap create = viewMessage(QStringLiteral("view.create"));
        create.insert(QStringLiteral("url"), QStringLiteral("tarvo-theme://%1/main.html").arg(_host));
        create.insert(QStringLiteral("host"), _host);
        create.insert(QStringLiteral("scripts"),
                      QCborArray{QCborMap{{QStringLiteral("name"), QStringLiteral("tarvo-bridge")},
                                          {QStringLiteral("source"), BridgeScript::baseScript()}}});
        create.insert(QStringLiteral("width"), size.width());
        create.insert(QStringLiteral("height"), size.height());
        if (shared)
            create.insert(QStringLiteral("sharedFrames"), true);
        helper.send(create);
    }

    // Runs `script` in the theme page and hands back its result.
    QCborValue evaluate(const QString &script) {
        const int id = _nextScript++;
        QCborMap js = viewMessage(QStringLiteral("view.js"));
        js.insert(QStringLiteral("id"), id);
        js.insert(QStringLiteral("script"), script);
        _helper.send(js);
        const QCborMap result = _helper.take([id](const QCborMap &m) {
            return opOf(m) == QLatin1String("view.result") && m.value(QStringLiteral("id")).toInteger() == id;
        });
        if (result.isEmpty())
            return QCborValue(QStringLiteral("<no view.result>"));
        return numbersAsDoubles(result.value(QStringLiteral("value")));
    }

    // Evaluates `script` until it gives `expected` (page state that changes
    // when the engine has handled something asynchronous).
    bool evaluatesTo(const QString &script, const QCborValue &expected) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < kWaitMs && _helper.process().state() == QProcess::Running) {
            if (evaluate(script) == expected)
                return true;
        }
        return false;
    }

    // The first frame received whose pixel at `at` is `colour`.
    static QImage frameShowing(HelperClient &helper, QPoint at, QRgb colour) {
        QImage found;
        helper.take([&](const QCborMap &m) {
            if (opOf(m) != QLatin1String("view.frame"))
                return false;
            const QByteArray pixels = m.value(QStringLiteral("pixels")).toByteArray();
            const QImage image(reinterpret_cast<const uchar *>(pixels.constData()),
                               int(m.value(QStringLiteral("width")).toInteger()),
                               int(m.value(QStringLiteral("height")).toInteger()),
                               qsizetype(m.value(QStringLiteral("stride")).toInteger()),
                               QImage::Format_ARGB32_Premultiplied);
            if (image.isNull() || image.sizeInBytes() > pixels.size() || !image.rect().contains(at) ||
                image.pixel(at) != colour)
                return false;
            found = image.copy();
            return true;
        });
        return found;
    }

private Q_SLOTS:
    void initTestCase() {
        // qwebchannel.js, which the bridge script embeds, is a resource of
        // the WebChannel library.
        QWebChannel mapsTheWebChannelLibrary;
        QVERIFY(BridgeScript::baseScript().contains(QLatin1String("QWebChannel")));

        QVERIFY(_folder.isValid());
        QVERIFY(writeFile(_folder.filePath(QStringLiteral("main.html")), kThemePage));
        _host = WebHelperProtocol::themeHostFor(_folder.path());
        QVERIFY(!_host.isEmpty());

        _helper.process().start();
        QVERIFY2(_helper.process().waitForStarted(), qPrintable(_helper.process().errorString()));
        const QCborMap hello = _helper.take(QStringLiteral("hello"));
        QVERIFY2(!hello.isEmpty(), "no hello from the helper");
        const QString chromium = hello.value(QStringLiteral("chromiumVersion")).toString();
        QVERIFY(!chromium.isEmpty());
        QVERIFY2(hello.value(QStringLiteral("userAgent")).toString().contains(QStringLiteral("Chrome/") + chromium),
                 qPrintable(hello.value(QStringLiteral("userAgent")).toString()));
    }

    // A theme folder shown in a view: the page loads, is drawn, runs scripts
    // with results, takes clicks, and talks to the app through tarvo_handler.
    void themePageLoadsDrawsAndTakesInput() {
        showThemePage(_helper, {240, 160});

        const QCborMap loaded = _helper.take([](const QCborMap &m) {
            return opOf(m) == QLatin1String("view.loading") && m.value(QStringLiteral("status")).toInteger() != 0;
        });
        QCOMPARE(loaded.value(QStringLiteral("status")).toInteger(), 2);

        // The page's call reaches the app; the app's answer reaches the page.
        const QCborMap call = _helper.take(QStringLiteral("view.call"));
        QCOMPARE(call.value(QStringLiteral("view")).toInteger(), 1);
        QCOMPARE(call.value(QStringLiteral("args")).toString(), QStringLiteral(R"(["app","ping",5])"));
        QCborMap answer = viewMessage(QStringLiteral("view.answer"));
        answer.insert(QStringLiteral("id"), call.value(QStringLiteral("id")));
        answer.insert(QStringLiteral("text"), QStringLiteral(R"({"ok":true,"value":"pong"})"));
        _helper.send(answer);
        QVERIFY(evaluatesTo(QStringLiteral("window.answered"), QCborValue(QStringLiteral("pong"))));

        // The picture shows the page, in device pixels of the view's size.
        const QImage frame = frameShowing(_helper, {200, 120}, kPageColour);
        QVERIFY2(!frame.isNull(), "no frame showing the page");
        QCOMPARE(frame.size(), QSize(240, 160));

        // Results come back as CBOR of the script's value.
        const QCborValue value = evaluate(QStringLiteral("({title: 'theme', list: [1, 'x', true]})"));
        QCOMPARE(value.toMap().value(QStringLiteral("title")).toString(), QStringLiteral("theme"));
        const QCborArray list = value.toMap().value(QStringLiteral("list")).toArray();
        QCOMPARE(list.size(), 3);
        QCOMPARE(list.at(0).toDouble(), 1.0);
        QCOMPARE(list.at(1).toString(), QStringLiteral("x"));
        QCOMPARE(list.at(2).toBool(), true);

        // A click on the button, as the app forwards it.
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QCborMap mouse = viewMessage(QStringLiteral("view.mouse"));
            mouse.insert(QStringLiteral("type"), int(type));
            mouse.insert(QStringLiteral("x"), 40.0);
            mouse.insert(QStringLiteral("y"), 20.0);
            mouse.insert(QStringLiteral("button"), int(Qt::LeftButton));
            mouse.insert(QStringLiteral("buttons"), type == QEvent::MouseButtonPress ? int(Qt::LeftButton) : 0);
            mouse.insert(QStringLiteral("modifiers"), 0);
            _helper.send(mouse);
        }
        QVERIFY(evaluatesTo(QStringLiteral("window.clicks"), QCborValue(1.0)));

        // Typing into a field of the focused view.
        QCborMap focus = viewMessage(QStringLiteral("view.focus"));
        focus.insert(QStringLiteral("focused"), true);
        _helper.send(focus);
        QCOMPARE(evaluate(QStringLiteral("document.getElementById('field').focus(); 1")), QCborValue(1.0));
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QCborMap key = viewMessage(QStringLiteral("view.key"));
            key.insert(QStringLiteral("type"), int(type));
            key.insert(QStringLiteral("key"), int(Qt::Key_Q));
            key.insert(QStringLiteral("modifiers"), 0);
            key.insert(QStringLiteral("text"), QStringLiteral("q"));
            key.insert(QStringLiteral("autoRepeat"), false);
            key.insert(QStringLiteral("count"), 1);
            _helper.send(key);
        }
        QVERIFY(evaluatesTo(QStringLiteral("document.getElementById('field').value"), QCborValue(QStringLiteral("q"))));

        // A wheel turn down scrolls the page.
        QCOMPARE(evaluate(QStringLiteral("window.scrollY")), QCborValue(0.0));
        QCborMap wheel = viewMessage(QStringLiteral("view.wheel"));
        wheel.insert(QStringLiteral("x"), 120.0);
        wheel.insert(QStringLiteral("y"), 100.0);
        wheel.insert(QStringLiteral("pixelX"), 0);
        wheel.insert(QStringLiteral("pixelY"), 0);
        wheel.insert(QStringLiteral("angleX"), 0);
        wheel.insert(QStringLiteral("angleY"), -120);
        wheel.insert(QStringLiteral("buttons"), 0);
        wheel.insert(QStringLiteral("modifiers"), 0);
        wheel.insert(QStringLiteral("phase"), int(Qt::NoScrollPhase));
        wheel.insert(QStringLiteral("inverted"), false);
        _helper.send(wheel);
        QVERIFY(evaluatesTo(QStringLiteral("window.scrollY > 0"), QCborValue(true)));

        // A hidden view is drawn again when shown, with what changed meanwhile.
        QCborMap hide = viewMessage(QStringLiteral("view.visible"));
        hide.insert(QStringLiteral("visible"), false);
        _helper.send(hide);
        QVERIFY(evaluatesTo(QStringLiteral("document.visibilityState"), QCborValue(QStringLiteral("hidden"))));
        QCOMPARE(evaluate(QStringLiteral("document.documentElement.style.background = 'rgb(200, 20, 90)'; 1")),
                 QCborValue(1.0));
        QCborMap show = viewMessage(QStringLiteral("view.visible"));
        show.insert(QStringLiteral("visible"), true);
        _helper.send(show);
        QVERIFY2(!frameShowing(_helper, {200, 120}, kSecondColour).isNull(), "no frame after the view was shown again");
        QCOMPARE(evaluate(QStringLiteral("document.visibilityState")), QCborValue(QStringLiteral("visible")));

        QVERIFY(!_helper.streamBroken());
    }

    // Main-frame navigation stays inside the page's own theme folder.
    void navigationLeavingTheFolderIsRefused() {
        const QString page = QStringLiteral("tarvo-theme://%1/main.html").arg(_host);
        QCOMPARE(evaluate(QStringLiteral("location.href")), QCborValue(page));
        _helper.drop(QStringLiteral("view.loading"));
        QCOMPARE(evaluate(QStringLiteral("location.href = 'https://example.com/'; 1")), QCborValue(1.0));
        const QCborMap ended = _helper.take([](const QCborMap &m) {
            return opOf(m) == QLatin1String("view.loading") && m.value(QStringLiteral("status")).toInteger() != 0;
        });
        QVERIFY(!ended.isEmpty());
        // Stopped, not failed: refused before any request was made (the
        // request interceptor, the second line of defence, fails a load).
        QCOMPARE(ended.value(QStringLiteral("status")).toInteger(), 1);
        QCOMPARE(evaluate(QStringLiteral("location.href")), QCborValue(page));
        QCOMPARE(evaluate(QStringLiteral("window.clicks")), QCborValue(1.0));
    }

    // A folder taken back is served no more: the page cannot load again.
    void removedRootIsNoLongerServed() {
        _helper.send(QCborMap{{QStringLiteral("op"), QStringLiteral("root.remove")}, {QStringLiteral("host"), _host}});
        _helper.drop(QStringLiteral("view.loading"));
        QCOMPARE(evaluate(QStringLiteral("location.reload(); 1")), QCborValue(1.0));
        const QCborMap ended = _helper.take([](const QCborMap &m) {
            return opOf(m) == QLatin1String("view.loading") && m.value(QStringLiteral("status")).toInteger() != 0;
        });
        QCOMPARE(ended.value(QStringLiteral("status")).toInteger(), 3);
    }

    // The sync page: its own profile, messages through window.tarvo_handler,
    // and a result for every script.
    void syncPageSendsMessagesAndAnswersScripts() {
        const QString file = _folder.filePath(QStringLiteral("sync.html"));
        QVERIFY(writeFile(file, kSyncPage));
        _helper.send(QCborMap{{QStringLiteral("op"), QStringLiteral("sync.create")},
                              {QStringLiteral("page"), 4},
                              {QStringLiteral("url"), QUrl::fromLocalFile(file).toString()}});
        _helper.send(QCborMap{{QStringLiteral("op"), QStringLiteral("sync.load")}, {QStringLiteral("page"), 4}});

        const QCborMap message = _helper.take(QStringLiteral("sync.message"));
        QCOMPARE(message.value(QStringLiteral("page")).toInteger(), 4);
        QCOMPARE(message.value(QStringLiteral("text")).toString(), QStringLiteral(R"({"hello":"sync"})"));
        const QCborMap loaded = _helper.take(QStringLiteral("sync.loaded"));
        QCOMPARE(loaded.value(QStringLiteral("ok")).toBool(), true);

        struct Case {
            int id;
            const char *script;
            QCborValue value;
        };
        const Case cases[] = {
            {7, "6 * 7", QCborValue(42.0)},
            {8, "document.body.textContent.length >= 0", QCborValue(true)},
            {9, "undefined", QCborValue(QCborSimpleType::Undefined)},
        };
        for (const Case &c : cases) {
            _helper.send(QCborMap{{QStringLiteral("op"), QStringLiteral("sync.js")},
                                  {QStringLiteral("page"), 4},
                                  {QStringLiteral("id"), c.id},
                                  {QStringLiteral("script"), QString::fromLatin1(c.script)}});
            const QCborMap result = _helper.take(QStringLiteral("sync.result"));
            QCOMPARE(result.value(QStringLiteral("page")).toInteger(), 4);
            QCOMPARE(result.value(QStringLiteral("id")).toInteger(), c.id);
            QCOMPARE(numbersAsDoubles(result.value(QStringLiteral("value"))), c.value);
        }
        _helper.send(QCborMap{{QStringLiteral("op"), QStringLiteral("sync.destroy")}, {QStringLiteral("page"), 4}});
        QVERIFY(!_helper.streamBroken());
    }

    // Pictures in shared memory, as the app asks for them: each view.frame
    // names a slot of the helper's sealed buffer, mapped here. A slot the
    // app holds is never written: with every slot held, the page changes
    // its colour, the pictures held keep theirs and no new picture comes;
    // once a slot is released, the waiting picture arrives in it.
    void sharedPicturesWaitForTheirSlots() {
        HelperClient helper;
        helper.process().start();
        QVERIFY(helper.process().waitForStarted());
        QVERIFY(!helper.take(QStringLiteral("hello")).isEmpty());
        showThemePage(helper, {240, 160}, true);
        std::shared_ptr<const SharedFrames::Mapping> mapping;
        qint64 mappedBuffer = 0;
        // The picture of a frame message, over the mapping.
        auto pictureOf = [&](const QCborMap &m) -> QImage {
            const qint64 buffer = m.value(QStringLiteral("buffer")).toInteger();
            if (!mapping || buffer != mappedBuffer) {
                QString error;
                mapping = SharedFrames::Mapping::open(helper.process().processId(), int(m.value(QStringLiteral("fd")).toInteger()),
                                                      quint64(m.value(QStringLiteral("inode")).toInteger()),
                                                      m.value(QStringLiteral("bytes")).toInteger(), &error);
                if (!mapping)
                    qWarning() << "cannot map:" << error;
                mappedBuffer = buffer;
            }
            return mapping ? mapping->picture(m.value(QStringLiteral("offset")).toInteger(),
                                              int(m.value(QStringLiteral("width")).toInteger()),
                                              int(m.value(QStringLiteral("height")).toInteger()),
                                              m.value(QStringLiteral("stride")).toInteger(), {})
                           : QImage();
        };
        auto release = [&](const QCborMap &m) {
            QCborMap out = viewMessage(QStringLiteral("view.release"));
            out.insert(QStringLiteral("buffer"), m.value(QStringLiteral("buffer")));
            out.insert(QStringLiteral("slot"), m.value(QStringLiteral("slot")));
            helper.send(out);
        };
        auto paint = [&](const QString &colour) {
            QCborMap js = viewMessage(QStringLiteral("view.js"));
            js.insert(QStringLiteral("id"), 0);
            js.insert(QStringLiteral("script"),
                      QStringLiteral("document.body.style.background = document.documentElement.style.background = '%1'").arg(colour));
            helper.send(js);
        };
        // The frame that shows `colour`; frames before it are released
        // (each once).
        auto frameOf = [&](QRgb colour, int timeoutMs) -> QCborMap {
            QElapsedTimer timer;
            timer.start();
            while (timer.elapsed() < timeoutMs) {
                const QCborMap m = helper.take(QStringLiteral("view.frame"), int(timeoutMs - timer.elapsed()));
                if (m.isEmpty())
                    break;
                const QImage picture = pictureOf(m);
                if (!picture.isNull() && picture.pixel(200, 120) == colour)
                    return m;
                release(m);
            }
            return QCborMap();
        };

        const QCborMap green = frameOf(kPageColour, kWaitMs);
        QVERIFY2(!green.isEmpty(), "no picture of the page in shared memory");
        QVERIFY(!green.contains(QStringLiteral("pixels")));
        paint(QStringLiteral("rgb(200, 20, 90)"));
        const QCborMap red = frameOf(kSecondColour, kWaitMs);
        QVERIFY(!red.isEmpty());
        paint(QStringLiteral("rgb(20, 40, 220)"));
        const QCborMap blue = frameOf(qRgb(20, 40, 220), kWaitMs);
        QVERIFY(!blue.isEmpty());
        QCOMPARE(QSet<qint64>({green.value(QStringLiteral("slot")).toInteger(), red.value(QStringLiteral("slot")).toInteger(),
                               blue.value(QStringLiteral("slot")).toInteger()}).size(),
                 SharedFrames::kSlots);

        // Every slot held: the next picture waits.
        paint(QStringLiteral("rgb(250, 200, 0)"));
        QVERIFY(helper.take(QStringLiteral("view.frame"), 3000).isEmpty());
        QCOMPARE(pictureOf(green).pixel(200, 120), kPageColour);
        QCOMPARE(pictureOf(red).pixel(200, 120), kSecondColour);
        release(green);
        const QCborMap yellow = frameOf(qRgb(250, 200, 0), kWaitMs);
        QVERIFY2(!yellow.isEmpty(), "the waiting picture did not come once a slot was released");
        QCOMPARE(yellow.value(QStringLiteral("slot")), green.value(QStringLiteral("slot")));
        QCOMPARE(pictureOf(blue).pixel(200, 120), qRgb(20, 40, 220));

        // An app that cannot map the buffer asks for the pictures in the
        // messages: the picture shown comes again with its pixels, and the
        // next ones too, though every slot is still held.
        helper.send(viewMessage(QStringLiteral("view.inline")));
        QVERIFY2(!frameShowing(helper, {200, 120}, qRgb(250, 200, 0)).isNull(), "the picture did not come in the message");
        paint(QStringLiteral("rgb(10, 200, 30)"));
        QVERIFY2(!frameShowing(helper, {200, 120}, kPageColour).isNull(), "no later picture in the messages");

        helper.process().closeWriteChannel();
        QVERIFY(helper.process().waitForFinished(kWaitMs));
        QVERIFY(!helper.streamBroken());
    }

    // A helper started with a scale factor draws in device pixels: the
    // picture is the view's size times the ratio and the page fills all of it.
    void scaledViewIsDrawnInDevicePixels() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
        HelperClient scaled(environment);
        scaled.process().start();
        QVERIFY(scaled.process().waitForStarted());
        QVERIFY(!scaled.take(QStringLiteral("hello")).isEmpty());
        showThemePage(scaled, {100, 60});
        const QImage frame = frameShowing(scaled, {195, 115}, kPageColour);
        QVERIFY2(!frame.isNull(), "no frame showing the page in its bottom right corner");
        QCOMPARE(frame.size(), QSize(200, 120));
        scaled.process().closeWriteChannel();
        QVERIFY(scaled.process().waitForFinished(kWaitMs));
        QCOMPARE(scaled.process().exitCode(), 0);
        QVERIFY(!scaled.streamBroken());
    }

    // Closing the helper's input ends it, with 0.
    void endOfInputEndsTheHelper() {
        _helper.send(viewMessage(QStringLiteral("view.destroy")));
        _helper.process().closeWriteChannel();
        QVERIFY(_helper.process().waitForFinished(kWaitMs));
        QCOMPARE(_helper.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(_helper.process().exitCode(), 0);
        QVERIFY(!_helper.streamBroken());
    }
};

QTEST_MAIN(TestWebHelper)
#include "tst_web_helper.moc"
