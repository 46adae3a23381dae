#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickTextDocument>
#include <QTextObjectInterface>
#include <QtQml/qqmlregistration.h>

#include "better_text_span.h"

class QTextDocument;

// Draws item references as chips inside a QML TextEdit (its textDocument).
//
// Edit mode (the text field): every "<" ... ">" piece of the text
// (MySpecialTextSpanBuilder) stands in the document as one inline object,
// so the caret steps over it and one delete removes it whole; the object
// shows the rich text of its characters (a chip when the uuid resolves, else
// the characters as typed), at most `chipWidth` wide. `text` is the text
// with the references written out.
// Display mode (BetterText): the document shows the pieces of
// BetterTextSpan (plain text and chips) for `text` and `linkType`; web
// addresses in the plain text are links (anchors in the accent colour,
// underlined) that open in the browser on a click, except with the link type
// onlyText.
//
// With `maxLines` and `elideWidth` set, display mode lays the text out at
// that width and, when it takes more lines, cuts it after the last allowed
// line and ends that line with "…" (`truncated` then is true).
//
// Each repaint looks the items up again, so a chip shows the item as it is.
//
// Made from QML, the document is built once its properties are all set
// (componentComplete), not again for each of them.
class ReferenceTextDocument : public QObject, public QTextObjectInterface, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument *document READ document WRITE setDocument NOTIFY documentChanged)
    Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(int linkType READ linkType WRITE setLinkType NOTIFY linkTypeChanged)
    Q_PROPERTY(qreal chipWidth READ chipWidth WRITE setChipWidth NOTIFY chipWidthChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY styleChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY styleChanged)
    Q_PROPERTY(QColor accent READ accent WRITE setAccent NOTIFY styleChanged)
    Q_PROPERTY(int chipCount READ chipCount NOTIFY structureChanged)
    Q_PROPERTY(int maxLines READ maxLines WRITE setMaxLines NOTIFY maxLinesChanged)
    Q_PROPERTY(qreal elideWidth READ elideWidth WRITE setElideWidth NOTIFY elideWidthChanged)
    Q_PROPERTY(bool truncated READ truncated NOTIFY truncatedChanged)
    // Display mode: the web addresses shown as links (TextLinks).
    Q_PROPERTY(int linkCount READ linkCount NOTIFY structureChanged)
public:
    enum Mode { Edit, Display };
    Q_ENUM(Mode)
    static constexpr int kObjectType = QTextFormat::UserObject + 7;

    explicit ReferenceTextDocument(QObject *parent = nullptr);

    QQuickTextDocument *document() const { return _quickDocument; }
    void setDocument(QQuickTextDocument *document);
    Mode mode() const { return _mode; }
    void setMode(Mode mode);
    QString text() const { return _text; }
    void setText(const QString &text);
    int linkType() const { return _linkType; }
    void setLinkType(int linkType);
    qreal chipWidth() const { return _chipWidth; }
    void setChipWidth(qreal width);
    QFont font() const { return _font; }
    void setFont(const QFont &font);
    QColor color() const { return _color; }
    void setColor(const QColor &color);
    QColor accent() const { return _accent; }
    void setAccent(const QColor &color);
    int chipCount() const;
    int maxLines() const { return _maxLines; }
    void setMaxLines(int lines);
    qreal elideWidth() const { return _elideWidth; }
    void setElideWidth(qreal width);
    bool truncated() const { return _truncated; }
    int linkCount() const { return _linkCount; }

    // Edit mode, after the user changed the document: re-reads the text,
    // turns new "<...>" pieces into objects (and broken ones back into
    // text). Returns the caret position to use (given the current one).
    Q_INVOKABLE int normalize(int cursorPosition);
    // Whether the document character at `position` is a reference object.
    Q_INVOKABLE bool isObjectAt(int position) const;
    // A tap on the object at `position`: flips a todo, opens any other item.
    // Returns false when there is no resolvable chip there.
    Q_INVOKABLE bool activate(int position);
    // The address of the link at document `position`, "" when none.
    Q_INVOKABLE QString linkAt(int position) const;
    // A click on a link: opens `url` in the browser when it is a web
    // address (TextLinks::open); false otherwise.
    Q_INVOKABLE bool openLink(const QString &url) const;
    // Document position for a position in `text` (and back).
    Q_INVOKABLE int documentPosition(int textPosition) const;
    Q_INVOKABLE int textPosition(int documentPosition) const;

    // QTextObjectInterface
    QSizeF intrinsicSize(QTextDocument *doc, int posInDocument, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc, int posInDocument,
                    const QTextFormat &format) override;

    // QQmlParserStatus
    void classBegin() override;
    void componentComplete() override;

    // The pieces an object shows for its characters (edit mode) or its item.
    static QList<TextPiece> objectPieces(const QString &reference);

Q_SIGNALS:
    void documentChanged();
    void modeChanged();
    void textChanged();
    void linkTypeChanged();
    void chipWidthChanged();
    void styleChanged();
    void structureChanged();
    void maxLinesChanged();
    void elideWidthChanged();
    void truncatedChanged();

private:
    QTextDocument *doc() const;
    void rebuild(int textCursor = -1, int *docCursor = nullptr);
    QString serialize(QList<QPair<int, int>> *objects = nullptr) const; // objects: (docPos, textStart)
    void refreshObjects();
    QSizeF chipSize(const QList<TextPiece> &pieces) const;
    // The part of the text a display lays out (see the cut in the source).
    QString displayedText() const;
    // Display mode: cuts the laid-out document to `maxLines` with "…".
    void elide();
    // The document position where line `maxLines` ends when the document
    // takes more lines at `elideWidth`; -1 when it fits.
    int overflowPosition() const;
    // Display mode: whether the document holds the whole text uncut and it
    // takes at most `maxLines` lines at `elideWidth` (lays it out there).
    bool fitsUncut() const;

    QPointer<QQuickTextDocument> _quickDocument;
    Mode _mode = Edit;
    QString _text;
    int _linkType = BetterTextLinkType::All;
    qreal _chipWidth = 144;
    QFont _font;
    QColor _color = Qt::black;
    QColor _accent = QColor(0xFF2196F3);
    bool _updating = false;
    // Between classBegin and componentComplete: the properties are still
    // being set, the document is built once they are.
    bool _constructing = false;
    int _maxLines = 0;
    qreal _elideWidth = 0;
    bool _truncated = false;
    int _linkCount = 0;
};
