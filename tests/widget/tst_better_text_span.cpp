/*
 * Checks how text with `<uuid>` marks and web addresses is cut into pieces, labelled, scanned for
 * links and opened, first on the plain functions and last on a live `BetterText` in a window. The
 * table-driven tests turn each result list into one compact string through a `describe` overload,
 * so a row states kinds, texts and offsets at once and a failure prints them readably. References
 * resolve through a fixed `lookup` instead of a store. Tests that open addresses put a
 * `FakeUrlLauncher` into the shared `PluginRegistry` before the first open and clear the registry
 * at the end, so no real browser starts.
 */
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include "fake_platform.h"
#include "plugin_registry.h"
#include "widget/better_text_span.h"

namespace {
// The first four characters must differ between these ids, because `describe` shows a chip by
// those alone: this one reads as [4b0f].
const QString kMilk = QStringLiteral("4b0f6d2e-1c3a-4d5e-8f90-a1b2c3d4e5f6");
const QString kLong = QStringLiteral("5c1e7f3a-2d4b-4e6f-9a01-b2c3d4e5f6a7");
const QString kNote = QStringLiteral("6d2f8a4b-3e5c-4f70-8b12-c3d4e5f6a7b8");
const QString kDeleted = QStringLiteral("7e309b5c-4f6d-4081-9c23-d4e5f6a7b8c9");

// Resolver handed to `process`: an item makes the mark a chip, `nullopt` leaves it as typed text.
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
    // The quotes make leading and trailing spaces visible in the expected strings, which is what
    // the trimming rows depend on.
    QStringList out;
    for (const TextPiece &p : pieces)
        out << (p.kind == TextPiece::Plain ? QLatin1Char('"') + p.text + QLatin1Char('"')
                                           : QLatin1Char('[') + p.item.uuid.left(4) + QLatin1Char(']'));
    return out.join(QLatin1Char(' '));
}

// Links as "start:url", joined by " | ".
QString describe(const QList<TextLink> &links) {
    // The address goes in with the last `arg`, so a percent sign inside it cannot be taken for a
    // placeholder.
    QStringList out;
    for (const TextLink &l : links)
        out << QStringLiteral("%1:%2").arg(l.start).arg(l.url);
    return out.join(QStringLiteral(" | "));
}

// One letter for the kind, then the text, `@` and its offset: "s<ab>@4" is a mark that starts at
// offset 4. The offset is filled in after the text, so row texts must not contain a placeholder
// such as %1.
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
        // Spaces are treated differently on the two sides of a chip: "Buy " keeps its trailing
        // space, while " today" loses its leading one.
        QTest::newRow("text, chip, text") << "Buy " + ref(kMilk) + " today" << all << "\"Buy \" [4b0f] \"today\"";
        QTest::newRow("two chips side by side") << ref(kMilk) + ref(kLong) << all << "[4b0f] [5c1e]";
        // The dropped chip still divides the text: two plain pieces come back, not one joined
        // piece.
        QTest::newRow("only text") << "Meet " + ref(kMilk) + " now" << text << "\"Meet \" \"now\"";
        QTest::newRow("only links") << "Meet " + ref(kMilk) + " now" << link << "[4b0f]";
        // A mark that does not resolve is ordinary text, so it survives `OnlyText` and stays in
        // one piece with its neighbours.
        QTest::newRow("unknown uuid stays as typed")
            << "Meet " + ref("nope") + " now" << text << "\"Meet <nope> now\"";
        QTest::newRow("deleted item stays as typed") << ref(kDeleted) << all << "\"" + ref(kDeleted) + "\"";
        // The two spaces after the chip trim to nothing and yield no piece at all, while those at
        // the very start are kept.
        QTest::newRow("trailing space trimmed, leading kept")
            << "  a " + ref(kMilk) + "  " << all << "\"  a \" [4b0f]";
        // Without a chip the text is trimmed at both ends, unlike the leading spaces in the row
        // above.
        QTest::newRow("no reference: trimmed") << "  plain  " << all << "\"plain\"";
        QTest::newRow("unknown before known")
            << "x" + ref("nope") + "y" + ref(kMilk) << all << "\"x<nope>y\" [4b0f]";
        QTest::newRow("unclosed mark") << "a <b" << all << "\"a <b\"";
        // Expects no pieces; a single empty plain piece would read as a pair of quotes.
        QTest::newRow("empty") << "" << all << "";
    }
    void process() {
        QFETCH(QString, content);
        QFETCH(int, linkType);
        QFETCH(QString, pieces);
        QCOMPARE(describe(BetterTextSpan::process(content, BetterTextLinkType::Value(linkType), lookup)), pieces);
    }

    void chipLabels() {
        // More than seven characters are shortened to the first four, three dots and the last
        // four. Seven stay whole, and eight are already cut, although "abcd...efgh" is longer than
        // the original.
        QCOMPARE(BetterTextSpan::chipLabel(*lookup(kLong)), QStringLiteral("abcd...ghij"));
        QCOMPARE(BetterTextSpan::chipLabel(ReferencedItem{{}, "todo", {}, "abcdefg", false, {}, {}}),
                 QStringLiteral("abcdefg"));
        QCOMPARE(BetterTextSpan::chipLabel(ReferencedItem{{}, "todo", {}, "abcdefgh", false, {}, {}}),
                 QStringLiteral("abcd...efgh"));
        // The line break and the space after it become one space, and the outer spaces go.
        QCOMPARE(BetterTextSpan::chipLabel(*lookup(kNote)), QStringLiteral("Exam 2025-01-01"));
    }

    // The pieces cover the text without gaps, so each start is the previous start plus the
    // previous length. In "a<b<c>d" the mark starts at 1 and is five long, which puts "d" at 6.
    // Empty text gives one empty piece here, whereas `process` gives none.
    void specialPieces_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pieces");
        QTest::newRow("empty: one empty piece") << "" << "p@0";
        QTest::newRow("reference in the middle") << "Buy <ab> today" << "pBuy @0|s<ab>@4|p today@8";
        QTest::newRow("two side by side") << "<a><b>" << "s<a>@0|s<b>@3";
        // An opening bracket begins a new piece even when nothing closes it; the piece is merely
        // plain.
        QTest::newRow("unclosed stays plain") << "x <abc" << "px @0|p<abc@2";
        QTest::newRow("ends with <") << "abc<" << "pabc@0|p<@3";
        // A second opening bracket does not restart the mark, which runs from the first one to the
        // closing bracket.
        QTest::newRow("nested < inside") << "a<b<c>d" << "pa@0|s<b<c>@1|pd@6";
        QTest::newRow("lone >") << "a>b" << "pa>b@0";
    }
    void specialPieces() {
        QFETCH(QString, text);
        QFETCH(QString, pieces);
        QCOMPARE(describe(MySpecialTextSpanBuilder::build(text)), pieces);
    }

    void links_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("links");
        QTest::newRow("plain address") << "see https://example.com/a?b=1#c now"
                                       << "4:https://example.com/a?b=1#c";
        QTest::newRow("http and https, two links") << "http://a.org and https://b.org/x"
                                                   << "0:http://a.org | 17:https://b.org/x";
        QTest::newRow("scheme in capitals") << "HTTPS://Example.com" << "0:HTTPS://Example.com";
        QTest::newRow("sentence full stop left out") << "Read https://a.org/x." << "5:https://a.org/x";
        QTest::newRow("closing bracket of the sentence") << "(see https://a.org/x)" << "5:https://a.org/x";
        // The closing bracket stays because its opening one is within the address; in the row
        // above the opening one lies outside, so the bracket is left out.
        QTest::newRow("bracket that belongs to it") << "https://en.wikipedia.org/wiki/Tea_(drink)"
                                                  << "0:https://en.wikipedia.org/wiki/Tea_(drink)";
        QTest::newRow("Chinese text right after") << QStringLiteral("打开https://a.org/x看看，好")
                                                 << "2:https://a.org/x";
        QTest::newRow("full-width comma ends it") << QStringLiteral("https://a.org，https://b.org")
                                                 << "0:https://a.org | 14:https://b.org";
        QTest::newRow("inside a reference mark") << "<https://a.org>" << "1:https://a.org";
        QTest::newRow("other schemes are no links")
            << "file:///etc/passwd javascript:alert(1) ftp://a.org mailto:x@y.z tarvo://abc/" << "";
        QTest::newRow("glued to a word") << "xhttps://a.org" << "";
        QTest::newRow("no host") << "https:// and http:///path and https://." << "";
        QTest::newRow("user info kept in the address") << "https://user@a.org/p" << "0:https://user@a.org/p";
        QTest::newRow("empty") << "" << "";
    }
    void links() {
        QFETCH(QString, text);
        // `QTEST` fetches the expected value from the "links" column itself, hence no `QFETCH` for
        // it.
        QTEST(describe(TextLinks::find(text)), "links");
    }

    // Only web addresses reach the browser, whatever the QML passes.
    void openOnlyWebAddresses_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://a.org/x" << true;
        QTest::newRow("http") << "http://a.org" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("app link") << "tarvo://abc/" << false;
        QTest::newRow("no host") << "https:///x" << false;
        QTest::newRow("relative") << "a.org" << false;
    }
    void openOnlyWebAddresses() {
        QFETCH(QString, url);
        QFETCH(bool, opened);
        // A fresh launcher for each row, so `opened` holds only this row's call.
        auto *launcher = new FakeUrlLauncher;
        PluginRegistry::instance()->replaceService(launcher);
        QCOMPARE(TextLinks::open(url), opened);
        // The return value alone is not enough: a refused address must not reach the launcher
        // either.
        QCOMPARE(launcher->opened, opened ? QList<QUrl>{QUrl(url)} : QList<QUrl>{});
        PluginRegistry::instance()->clear();
    }

    // The rich text shows the address as a link: a click on it opens the
    // browser; a click on the plain text beside it is left to what lies
    // below (the card).
    void clickOnLink() {
        auto *launcher = new FakeUrlLauncher;
        PluginRegistry::instance()->replaceService(launcher);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        // The `MouseArea` is declared before the texts and therefore lies beneath them; `below`
        // counts the clicks they let through.
        component.setData("import QtQuick\nimport Tarvo.Widget\n"
                          "Window { id: w; width: 400; height: 120; visible: true\n"
                          "  property int below: 0\n"
                          "  MouseArea { anchors.fill: parent; onClicked: w.below++ }\n"
                          "  BetterText { objectName: 'text'; width: 400; font.pixelSize: 16\n"
                          "    text: 'Plan at https://example.com/plan today' }\n"
                          "  BetterText { objectName: 'plain'; y: 60; width: 400; linkType: BetterTextLinkType.OnlyText\n"
                          "    text: 'Plan at https://example.com/plan today' } }",
                          QUrl());
        // Declared after the engine and component, so the window is destroyed before both.
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto *text = root->findChild<QQuickItem *>(QStringLiteral("text"));
        QVERIFY(text);
        QCOMPARE(text->property("linkCount").toInt(), 1);
        // Plain text only: the address is no link.
        QCOMPARE(root->findChild<QQuickItem *>(QStringLiteral("plain"))->property("linkCount").toInt(), 0);
        QQuickItem *edit = nullptr;
        // The text edit's C++ class is private to Qt Quick, so it is found by class name.
        for (QQuickItem *child : text->childItems())
            if (child->inherits("QQuickTextEdit"))
                edit = child;
        QVERIFY(edit);
        // The rectangle is that of the cursor in front of the character, so two pixels to the
        // right lands on the glyph. Scene coordinates are what `mouseClick` expects for a window.
        auto centreOf = [edit](int position) {
            QRectF r;
            QMetaObject::invokeMethod(edit, "positionToRectangle", Q_RETURN_ARG(QRectF, r), Q_ARG(int, position));
            return edit->mapToScene(r.center() + QPointF(2, 0)).toPoint();
        };
        // "https://example.com/plan" starts at 8.
        QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(2));
        QVERIFY(launcher->opened.isEmpty());
        QCOMPARE(root->property("below").toInt(), 1);
        // "Plan at " is eight characters long, so position 12 is the "s" of "https", while
        // position 2 above was inside "Plan".
        QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(12));
        QCOMPARE(launcher->opened, QList<QUrl>{QUrl(QStringLiteral("https://example.com/plan"))});
        // Still 1: the click on the link was used up by the text and did not also reach the area
        // below.
        QCOMPARE(root->property("below").toInt(), 1);
        PluginRegistry::instance()->clear();
    }
};

QTEST_MAIN(TestBetterTextSpan)
#include "tst_better_text_span.moc"
