// Formatted text from outside the app: which links may be opened, and
// Markdown that can fetch nothing once shown.
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QtTest>

#include "utils/safe_text.h"

namespace {
// What Text.MarkdownText makes of a text: the pictures it would fetch and
// the links it would offer.
struct Rendered {
    // Image addresses as the parsed document names them, in reading order.
    QStringList pictures;
    QStringList links;
    QString plain;
};
// Walks each block and its fragments, the runs of text that share one format. A link whose text
// changes format midway spans several fragments, so its address can be listed more than once.
Rendered render(const QString &markdown) {
    QTextDocument document;
    document.setMarkdown(markdown); // the dialect and features QML uses
    Rendered out;
    out.plain = document.toPlainText();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // The two checks are independent: a picture that is itself a link goes into both
            // lists.
            if (format.isImageFormat())
                out.pictures << format.toImageFormat().name();
            if (format.isAnchor())
                out.links << format.anchorHref();
        }
    return out;
}
} // namespace

// Two table-driven tests. The second relies on the function checked by the first, using isWebLink
// to judge each link left after the pictures are removed.
class TestSafeText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void webLinks_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://tarvo.example/item?id=1" << true;
        // URL schemes are case-insensitive, so upper case must not turn a web link away.
        QTest::newRow("http, upper-case scheme") << "HTTP://tarvo.example/" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("custom scheme") << "tarvo://box/open_boxdata?uuid=x" << false;
        QTest::newRow("mail") << "mailto:a@tarvo.example" << false;
        QTest::newRow("relative") << "/item/1" << false;
        // The third slash leaves the host empty, so the right scheme alone is not enough.
        QTest::newRow("no host") << "https:///path" << false;
        QTest::newRow("empty") << "" << false;
    }
    void webLinks() {
        QFETCH(QString, link);
        QFETCH(bool, opens);
        QCOMPARE(SafeText::isWebLink(link), opens);
    }

    void markdownFetchesNothing_data() {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("shown");    // part of the plain text shown
        QTest::addColumn<QStringList>("links"); // links offered (among others)
        QTest::newRow("formatting stays") << "**bold** and [site](https://tarvo.example)" << "bold and site"
                                          << QStringList{"https://tarvo.example"};
        // The alternative text becomes the link text and the address stays the same, so the reader
        // can still choose to open it.
        QTest::newRow("picture becomes a link") << "![a cat](http://127.0.0.1:9/cat.png)" << "a cat"
                                                << QStringList{"http://127.0.0.1:9/cat.png"};
        // Dropping just one bang would leave "![x](...)", which is still a picture.
        QTest::newRow("doubled bang") << "!![x](http://127.0.0.1:9/x.png)" << "x" << QStringList{"http://127.0.0.1:9/x.png"};
        // The address stands in a separate definition, so a search for the inline
        // "![text](address)" form alone would miss this picture.
        QTest::newRow("reference picture") << "![r][1]\n\n[1]: http://127.0.0.1:9/r.png" << "r"
                                           << QStringList{"http://127.0.0.1:9/r.png"};
        // Raw HTML has to appear as literal text, so the expected text equals the input.
        QTest::newRow("raw img tag") << "<img src=\"http://127.0.0.1:9/i.png\">" << "<img src=\"http://127.0.0.1:9/i.png\">"
                                     << QStringList{};
        // Here the tag holds a file: link; were it parsed as HTML, it would turn up among the
        // links and fail the last loop of the test.
        QTest::newRow("raw html block") << "<div><a href=\"file:///x\">y</a></div>" << "<a href=\"file:///x\">y</a>"
                                        << QStringList{};
    }
    void markdownFetchesNothing() {
        QFETCH(QString, markdown);
        QFETCH(QString, shown);
        QFETCH(QStringList, links);
        // Unchanged, the text would fetch a picture (or carry raw HTML).
        const Rendered before = render(markdown);
        // Checks the row itself, so that a case proves something. The formatting row has neither a
        // picture nor a "<" and passes by its single expected link.
        QVERIFY(!before.pictures.isEmpty() || markdown.contains(QLatin1Char('<')) || links.size() == 1);
        const Rendered after = render(SafeText::markdownWithoutPictures(markdown));
        QVERIFY2(after.pictures.isEmpty(), qPrintable(after.pictures.join(QLatin1Char(' '))));
        // Looks for a part instead of the whole text, since the rendered text may hold more than
        // the column names, such as the outer div.
        QVERIFY2(after.plain.contains(shown), qPrintable(after.plain));
        for (const QString &link : links)
            QVERIFY2(after.links.contains(link), qPrintable(after.links.join(QLatin1Char(' '))));
        // No link the text offers leads anywhere but the web.
        for (const QString &link : after.links)
            QVERIFY2(SafeText::isWebLink(link), qPrintable(link));
    }
};

QTEST_MAIN(TestSafeText)
#include "tst_safe_text.moc"
