// The parser for outside JSON: what it accepts, where each limit refuses a
// text, that it keeps the ordered type's key order and duplicate rule, and
// that hostile sizes cost little.
#include <QTest>

#include "utils/bounded_json.h"
#include "wait_for.h"

using Json = nlohmann::ordered_json;

namespace {

QByteArray nested(int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); }

QByteArray wideObject(int keys) {
    QByteArray text = "{";
    for (int i = 0; i < keys; ++i) {
        if (i)
            text += ',';
        text += "\"k" + QByteArray::number(i) + "\":" + QByteArray::number(i);
    }
    return text + "}";
}

constexpr BoundedJson::Limits small{1000, 4, 3};

} // namespace

class TestBoundedJson : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void limits_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("overLimit");
        QTest::addColumn<QString>("error");
        QTest::newRow("plain value") << QByteArray("42") << true << false << QString();
        QTest::newRow("depth at the limit") << nested(4) << true << false << QString();
        QTest::newRow("one level too deep") << nested(5) << false << true << "nested deeper than 4 levels";
        QTest::newRow("deep inside an object") << QByteArray(R"({"a":{"b":[[[1]]]}})") << false << true
                                               << "nested deeper than 4 levels";
        QTest::newRow("keys at the limit") << QByteArray(R"({"a":1,"b":2,"c":3})") << true << false << QString();
        QTest::newRow("one key too many") << QByteArray(R"({"a":1,"b":2,"c":3,"d":4})") << false << true
                                          << "an object has more than 3 keys";
        QTest::newRow("keys counted per object") << QByteArray(R"([{"a":1,"b":2},{"c":3,"d":4,"e":5}])") << true
                                                 << false << QString();
        QTest::newRow("longer than allowed") << QByteArray(1001, ' ') << false << true << "larger than 1000 bytes";
        QTest::newRow("not JSON") << QByteArray("{\"a\":") << false << false << "not valid JSON";
        QTest::newRow("trailing text") << QByteArray("[1] x") << false << false << "not valid JSON";
        QTest::newRow("empty") << QByteArray() << false << false << "not valid JSON";
    }
    void limits() {
        QFETCH(QByteArray, text);
        QFETCH(bool, ok);
        QFETCH(bool, overLimit);
        QFETCH(QString, error);
        const BoundedJson::Result result = BoundedJson::parse(text, small);
        QCOMPARE(result.ok(), ok);
        QCOMPARE(result.overLimit, overLimit);
        QVERIFY2(result.error.startsWith(error), qPrintable(result.error));
        if (ok)
            QCOMPARE(result.value.dump(), Json::parse(text.toStdString()).dump());
    }

    // Keys keep their order; a key given twice keeps its first place and its
    // last value, as the ordered type's own parser does.
    void orderAndDuplicateKeys() {
        const QByteArray text = R"({"z":1,"a":{"y":[1,{"q":null}],"b":true},"z":"again","m":1.5})";
        const BoundedJson::Result result = BoundedJson::parse(text, BoundedJson::apiReply);
        QVERIFY(result.ok());
        QCOMPARE(result.value.dump(), Json::parse(text.toStdString()).dump());
        QCOMPARE(result.value.dump(), std::string(R"({"z":"again","a":{"y":[1,{"q":null}],"b":true},"m":1.5})"));
    }

    // Texts that froze the app before: a very deep nesting and a very wide
    // object are refused at their limits; a wide object within the limits
    // is built whole.
    void hostileSizes() {
        const BoundedJson::Result deep = BoundedJson::parse(nested(1'000'000), BoundedJson::storedConfig);
        QVERIFY(!deep.ok());
        QCOMPARE(deep.error, QStringLiteral("nested deeper than 64 levels"));
        const BoundedJson::Result wide = BoundedJson::parse(wideObject(200'000), BoundedJson::storedConfig);
        QVERIFY(!wide.ok());
        QCOMPARE(wide.error, QStringLiteral("an object has more than 50000 keys"));
        const BoundedJson::Result allowed = BoundedJson::parse(wideObject(50'000), BoundedJson::storedConfig);
        QVERIFY(allowed.ok());
        QCOMPARE(allowed.value.size(), size_t(50'000));
        QCOMPARE(allowed.value["k49999"].get<int>(), 49999);
    }

    // Large texts are read on a worker thread and give the same result.
    void parsesLargeTextsInTheBackground() {
        const QByteArray text = wideObject(20'000);
        QVERIFY(text.size() > BoundedJson::inlineBytes);
        const BoundedJson::Result result = Tests::waitFor(BoundedJson::parseInBackground(text, BoundedJson::apiReply));
        QVERIFY(result.ok());
        QCOMPARE(result.value.dump(), BoundedJson::parse(text, BoundedJson::apiReply).value.dump());
        const BoundedJson::Result refused =
            Tests::waitFor(BoundedJson::parseInBackground(nested(100'000), BoundedJson::apiReply));
        QVERIFY(refused.overLimit);
    }
};

QTEST_MAIN(TestBoundedJson)
#include "tst_bounded_json.moc"
