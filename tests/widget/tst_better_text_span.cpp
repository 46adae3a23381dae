#include <QtTest>

#include "widget/better_text_span.h"

namespace {
const QString kMilk = QStringLiteral("4b0f6d2e-1c3a-4d5e-8f90-a1b2c3d4e5f6");
const QString kLong = QStringLiteral("5c1e7f3a-2d4b-4e6f-9a01-b2c3d4e5f6a7");
const QString kNote = QStringLiteral("6d2f8a4b-3e5c-4f70-8b12-c3d4e5f6a7b8");
const QString kDeleted = QStringLiteral("7e309b5c-4f6d-4081-9c23-d4e5f6a7b8c9");

std::optional<ReferencedItem> lookup(const QString &uuid) {
    if (uuid == kMilk)
        return ReferencedItem{uuid, "todo", {}, "Milk", false, {}, {}};
    if (uuid == kLong)
        return ReferencedItem{uuid, "todo", {}, "abcdefghij", true, {}, {}};
    if (uuid == kNote)
        return ReferencedItem{uuid, "countdown", " Exam\n 2025-01-01 ", {}, false, {}, {}};
    return std::nullopt; // unknown, or soft-deleted (kDeleted)
}

QString ref(const QString &uuid) { return QLatin1Char('<') + uuid + QLatin1Char('>'); }

// Pieces as a compact text: plain pieces quoted, chips as [uuid-prefix].
QString describe(const QList<TextPiece> &pieces) {
    QStringList out;
    for (const TextPiece &p : pieces)
        out << (p.kind == TextPiece::Plain ? QLatin1Char('"') + p.text + QLatin1Char('"')
                                           : QLatin1Char('[') + p.item.uuid.left(4) + QLatin1Char(']'));
    return out.join(QLatin1Char(' '));
}

QString describe(const QList<SpecialPiece> &pieces) {
    QStringList out;
    for (const SpecialPiece &p : pieces)
        out << QStringLiteral("%1%2@%3")
                   .arg(p.kind == SpecialPiece::Plain ? QStringLiteral("p") : QStringLiteral("s"), p.text)
                   .arg(p.start);
    return out.join(QLatin1Char('|'));
}
} // namespace

class TestBetterTextSpan : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void process_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("linkType");
        QTest::addColumn<QString>("pieces");
        const int all = BetterTextLinkType::All, text = BetterTextLinkType::OnlyText,
                  link = BetterTextLinkType::OnlyLink;
        QTest::newRow("text, chip, text") << "Buy " + ref(kMilk) + " today" << all << "\"Buy \" [4b0f] \"today\"";
        QTest::newRow("two chips side by side") << ref(kMilk) + ref(kLong) << all << "[4b0f] [5c1e]";
        QTest::newRow("only text") << "Meet " + ref(kMilk) + " now" << text << "\"Meet \" \"now\"";
        QTest::newRow("only links") << "Meet " + ref(kMilk) + " now" << link << "[4b0f]";
        QTest::newRow("unknown uuid stays as typed")
            << "Meet " + ref("nope") + " now" << text << "\"Meet <nope> now\"";
        QTest::newRow("deleted item stays as typed") << ref(kDeleted) << all << "\"" + ref(kDeleted) + "\"";
        QTest::newRow("trailing space trimmed, leading kept")
            << "  a " + ref(kMilk) + "  " << all << "\"  a \" [4b0f]";
        QTest::newRow("no reference: trimmed") << "  plain  " << all << "\"plain\"";
        QTest::newRow("unknown before known")
            << "x" + ref("nope") + "y" + ref(kMilk) << all << "\"x<nope>y\" [4b0f]";
        QTest::newRow("unclosed mark") << "a <b" << all << "\"a <b\"";
        QTest::newRow("empty") << "" << all << "";
    }
    void process() {
        QFETCH(QString, content);
        QFETCH(int, linkType);
        QFETCH(QString, pieces);
        QCOMPARE(describe(BetterTextSpan::process(content, BetterTextLinkType::Value(linkType), lookup)), pieces);
    }

    void chipLabels() {
        QCOMPARE(BetterTextSpan::chipLabel(*lookup(kLong)), QStringLiteral("abcd...ghij"));
        QCOMPARE(BetterTextSpan::chipLabel(ReferencedItem{{}, "todo", {}, "abcdefg", false, {}, {}}),
                 QStringLiteral("abcdefg"));
        QCOMPARE(BetterTextSpan::chipLabel(ReferencedItem{{}, "todo", {}, "abcdefgh", false, {}, {}}),
                 QStringLiteral("abcd...efgh"));
        QCOMPARE(BetterTextSpan::chipLabel(*lookup(kNote)), QStringLiteral("Exam 2025-01-01"));
    }

    void specialPieces_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pieces");
        QTest::newRow("empty: one empty piece") << "" << "p@0";
        QTest::newRow("reference in the middle") << "Buy <ab> today" << "pBuy @0|s<ab>@4|p today@8";
        QTest::newRow("two side by side") << "<a><b>" << "s<a>@0|s<b>@3";
        QTest::newRow("unclosed stays plain") << "x <abc" << "px @0|p<abc@2";
        QTest::newRow("ends with <") << "abc<" << "pabc@0|p<@3";
        QTest::newRow("nested < inside") << "a<b<c>d" << "pa@0|s<b<c>@1|pd@6";
        QTest::newRow("lone >") << "a>b" << "pa>b@0";
    }
    void specialPieces() {
        QFETCH(QString, text);
        QFETCH(QString, pieces);
        QCOMPARE(describe(MySpecialTextSpanBuilder::build(text)), pieces);
    }
};

QTEST_MAIN(TestBetterTextSpan)
#include "tst_better_text_span.moc"
