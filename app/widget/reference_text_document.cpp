/*
 * Turns a text with item references into the content of a Qt Quick text document and back: a
 * reference becomes one object character that carries its raw text as a property. Setters lead
 * either to rebuild(), which writes the document anew and cuts it to the line limit, or to
 * refreshObjects(), which only has the objects measured and drawn again. In edit mode normalize()
 * reads the document back through serialize() and rebuilds it when its references no longer match
 * the text. Text and document offsets differ, so textPosition() and documentPosition() translate
 * between them. While _updating is set, normalize() and refreshObjects() do nothing.
 */
#include "reference_text_document.h"

#include <QAbstractTextDocumentLayout>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLayout>

namespace {
// The raw text of the reference that an object character stands for; serialize() puts it back in
// place of the character.
constexpr int kRawProperty = QTextFormat::UserProperty + 1;
// A counter without meaning of its own: raising it makes the format differ, which has the object
// laid out again.
constexpr int kRevisionProperty = QTextFormat::UserProperty + 2;
const QChar kObjectChar = QChar::ObjectReplacementCharacter;
// More characters than one line of a display can show.
constexpr qsizetype kMaxLineChars = 1000;

// A font sized in points reports -1 as its pixel size, so the resolved font is asked instead.
qreal pixelSizeOf(const QFont &font) {
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return QFontInfo(font).pixelSize();
}

QFont iconFont(qreal pixelSize) {
    QFont f(QStringLiteral("MaterialIcons"));
    // Callers subtract from the text size, which can reach zero or less for tiny fonts, and
    // setPixelSize() needs a positive value.
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    return f;
}
} // namespace

// When referenced items change, a display is built again from its text. In edit mode only the
// objects are refreshed, which leaves the text and the cursor where they are.
ReferenceTextDocument::ReferenceTextDocument(QObject *parent) : QObject(parent) {
    connect(BoxReferenceSource::instance(), &BoxReferenceSource::changed, this, [this] {
        if (_mode == Display)
            rebuild();
        else
            refreshObjects();
    });
}

// Until componentComplete() the setters only store their values, since rebuild() and
// refreshObjects() return early. The document is then built once with all properties set.
void ReferenceTextDocument::classBegin() { _constructing = true; }

void ReferenceTextDocument::componentComplete() {
    _constructing = false;
    rebuild();
}

QTextDocument *ReferenceTextDocument::doc() const {
    return _quickDocument ? _quickDocument->textDocument() : nullptr;
}

void ReferenceTextDocument::setDocument(QQuickTextDocument *document) {
    if (_quickDocument == document)
        return;
    _quickDocument = document;
    // The layout asks this handler for the size of each object, so it has to be registered before
    // rebuild() inserts any.
    if (QTextDocument *d = doc())
        d->documentLayout()->registerHandler(kObjectType, this);
    rebuild();
    Q_EMIT documentChanged();
}

void ReferenceTextDocument::setMode(Mode mode) {
    if (_mode == mode)
        return;
    _mode = mode;
    rebuild();
    Q_EMIT modeChanged();
}

void ReferenceTextDocument::setText(const QString &text) {
    if (_text == text)
        return;
    _text = text;
    rebuild();
    Q_EMIT textChanged();
}

void ReferenceTextDocument::setLinkType(int linkType) {
    if (_linkType == linkType)
        return;
    _linkType = linkType;
    // Edit mode does not read the link type, so its content stays as it is.
    if (_mode == Display)
        rebuild();
    Q_EMIT linkTypeChanged();
}

void ReferenceTextDocument::setChipWidth(qreal width) {
    if (qFuzzyCompare(_chipWidth, width))
        return;
    _chipWidth = width;
    // The width limit is applied in chipSize(), which the layout calls again after the refresh.
    refreshObjects();
    Q_EMIT chipWidthChanged();
}

void ReferenceTextDocument::setFont(const QFont &font) {
    if (_font == font)
        return;
    _font = font;
    if (_mode == Display && _maxLines > 0)
        rebuild(); // the cut depends on the size of the text
    else
        refreshObjects();
    Q_EMIT styleChanged();
}

void ReferenceTextDocument::setColor(const QColor &color) {
    if (_color == color)
        return;
    _color = color;
    if (_linkCount > 0)
        rebuild(); // the links take its opacity
    else
        refreshObjects();
    Q_EMIT styleChanged();
}

void ReferenceTextDocument::setAccent(const QColor &color) {
    if (_accent == color)
        return;
    _accent = color;
    if (_linkCount > 0)
        rebuild(); // the links are drawn in it
    else
        refreshObjects();
    Q_EMIT styleChanged();
}

void ReferenceTextDocument::setMaxLines(int lines) {
    // Zero stands for no limit, and negative values are taken as zero.
    lines = std::max(0, lines);
    if (_maxLines == lines)
        return;
    _maxLines = lines;
    if (_mode == Display)
        rebuild();
    Q_EMIT maxLinesChanged();
}

void ReferenceTextDocument::setElideWidth(qreal width) {
    if (qFuzzyCompare(_elideWidth, width))
        return;
    _elideWidth = width;
    // Only a line limit depends on the width; without one the layout wraps
    // by itself. A document that holds the whole text (nothing was cut)
    // and still fits at the new width stays as it is: only a cut text, or
    // one that no longer fits, is built again.
    if (_mode == Display && _maxLines > 0 && !fitsUncut())
        rebuild();
    Q_EMIT elideWidthChanged();
}

// The document position at which the last permitted line ends, or -1 when everything fits. The
// caller must have a document and must have set its text width first. With _maxLines 2 and a
// paragraph wrapped into three lines, the third line finds lines == 2 and the end of the second is
// returned.
int ReferenceTextDocument::overflowPosition() const {
    QTextDocument *d = doc();
    int lines = 0;
    int lastEnd = 0;
    for (QTextBlock block = d->begin(); block.isValid(); block = block.next()) {
        d->documentLayout()->blockBoundingRect(block); // lays the block out
        const QTextLayout *layout = block.layout();
        // A block without laid out lines, such as an empty paragraph, still takes up one line.
        const int count = std::max(1, layout ? layout->lineCount() : 0);
        for (int i = 0; i < count; ++i) {
            if (lines == _maxLines)
                return lastEnd;
            ++lines;
            const QTextLine line = layout ? layout->lineAt(i) : QTextLine();
            lastEnd = block.position() + (line.isValid() ? line.textStart() + line.textLength() : 0);
        }
    }
    return -1;
}

// Whether the present content can stay at the new width. False also covers the cases in which this
// cannot be told: no document yet, or a text already cut, whose removed part may fit again.
bool ReferenceTextDocument::fitsUncut() const {
    QTextDocument *d = doc();
    if (!d || _constructing || _truncated)
        return false;
    if (_elideWidth <= 0)
        return true; // no cut without a width
    d->setTextWidth(_elideWidth);
    return overflowPosition() < 0;
}

QString ReferenceTextDocument::displayedText() const {
    // A display of a few lines shows the start of a long text: only that
    // start is laid out (a text of a megabyte would otherwise be laid out
    // whole on every build of its card). No line at any width the app
    // shows holds kMaxLineChars characters, so the cut is always past
    // what the lines can show, and the elision marks it as usual.
    if (_maxLines <= 0)
        return _text;
    // For two lines the bound is 2000 characters. If the character at index 1999 is the first half
    // of a surrogate pair, 1999 are kept.
    const qsizetype bound = qsizetype(_maxLines) * kMaxLineChars;
    if (_text.size() <= bound)
        return _text;
    qsizetype cut = bound;
    if (_text.at(cut - 1).isHighSurrogate())
        --cut; // never half a character
    return _text.left(cut);
}

// Must run after the edit block of rebuild() has closed, because it measures laid out lines. It
// removes all content past the last permitted line and adds an ellipsis. In edit mode or without a
// limit it cuts nothing, but still clears a truncated flag left by an earlier build.
void ReferenceTextDocument::elide() {
    QTextDocument *d = doc();
    bool truncated = false;
    if (d && _mode == Display && _maxLines > 0 && _elideWidth > 0) {
        d->setTextWidth(_elideWidth);
        const int cut = overflowPosition();
        if (cut >= 0) {
            truncated = true;
            QTextCursor cursor(d);
            cursor.setPosition(cut);
            cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            // Drop the blanks the line ended with, then make room for the
            // ellipsis one character at a time until the text fits again.
            auto trimBlanks = [&] {
                while (cursor.position() > 0 && d->characterAt(cursor.position() - 1).isSpace())
                    cursor.deletePreviousChar();
            };
            trimBlanks();
            QTextCharFormat plain = cursor.charFormat();
            // The ellipsis takes the style of the character before it, but never an object format,
            // which would have it handled as a chip.
            if (plain.objectType() == kObjectType)
                plain = QTextCharFormat();
            cursor.insertText(QStringLiteral("…"), plain);
            // The cursor stands behind the ellipsis. Each round steps before it, deletes one
            // character (a whole chip counts as one) and steps back behind it. At position 1 only
            // the ellipsis is left, so the loop ends even if that does not fit.
            while (overflowPosition() >= 0 && cursor.position() > 1) {
                cursor.movePosition(QTextCursor::Left);
                cursor.deletePreviousChar();
                trimBlanks();
                cursor.movePosition(QTextCursor::Right);
            }
        }
    }
    if (_truncated != truncated) {
        _truncated = truncated;
        Q_EMIT truncatedChanged();
    }
}

// Counts the object characters in the document, so in a cut display the references that were
// removed are not included.
int ReferenceTextDocument::chipCount() const {
    QList<QPair<int, int>> objects;
    serialize(&objects);
    return int(objects.size());
}

// The text the document stands for, with blocks joined by line breaks and objects replaced by
// their raw text. The optional list receives a pair for each object: its position in the document
// and its offset in the returned text. Both rise through the list, which the position functions
// rely on. Without a document the stored text is returned and the list stays empty.
QString ReferenceTextDocument::serialize(QList<QPair<int, int>> *objects) const {
    QTextDocument *d = doc();
    if (!d)
        return _text;
    QString out;
    for (QTextBlock block = d->begin(); block.isValid(); block = block.next()) {
        if (block != d->begin())
            out += QLatin1Char('\n');
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const QString text = fragment.text();
            if (format.objectType() != kObjectType) {
                out += text;
                continue;
            }
            const QString raw = format.property(kRawProperty).toString();
            // Equal references side by side have equal formats and can share one fragment, so
            // objects are counted by character and not by fragment.
            for (int i = 0; i < text.size(); ++i) {
                if (text.at(i) != kObjectChar) {
                    out += text.at(i);
                    continue;
                }
                // Recorded before the raw text is appended, so the offset is where the reference
                // starts.
                if (objects)
                    objects->append({fragment.position() + i, int(out.size())});
                out += raw;
            }
        }
    }
    return out;
}

// Replaces the whole content of the document by that of _text. A caller that wants to keep the
// cursor passes its offset in the text and receives the matching document position; without an
// offset the result is the end of what was inserted.
void ReferenceTextDocument::rebuild(int textCursor, int *docCursor) {
    QTextDocument *d = doc();
    if (!d || _constructing)
        return;
    // Changing the document can call back into normalize() or refreshObjects(), which must not act
    // on half-built content. The flag stays set until elide() is done.
    _updating = true;
    QTextCursor cursor(d);
    // Groups the removal and all insertions into one change, so the document is not laid out for
    // each piece.
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    int mapped = -1;
    auto insertObject = [&](const QString &raw) {
        QTextCharFormat format;
        format.setObjectType(kObjectType);
        format.setProperty(kRawProperty, raw);
        format.setVerticalAlignment(QTextCharFormat::AlignBottom);
        cursor.insertText(QString(kObjectChar), format);
    };
    int links = 0;
    // Plain text of the display, its web addresses as links in the accent
    // colour (with the opacity of the text colour) unless only the plain
    // text is asked for.
    auto insertDisplayText = [&](const QString &text) {
        // Plain text only: no links either.
        if (_linkType == BetterTextLinkType::OnlyText) {
            cursor.insertText(text, QTextCharFormat());
            return;
        }
        int at = 0;
        // Expects the links in ascending order without overlap. A link at 4 of length 10 in a text
        // of 20 characters gives plain text 0 to 4, the link 4 to 14 and plain text 14 to 20.
        for (const TextLink &link : TextLinks::find(text)) {
            if (link.start > at)
                cursor.insertText(text.mid(at, link.start - at), QTextCharFormat());
            QTextCharFormat format;
            format.setAnchor(true);
            format.setAnchorHref(link.url);
            format.setFontUnderline(true);
            QColor colour = _accent;
            // The opacities multiply: an opaque accent with a text colour at 0.5 is drawn at 0.5.
            colour.setAlphaF(_accent.alphaF() * (_color.isValid() ? _color.alphaF() : 1.0));
            format.setForeground(colour);
            cursor.insertText(text.mid(link.start, link.length), format);
            at = link.start + link.length;
            ++links;
        }
        if (at < text.size())
            cursor.insertText(text.mid(at), QTextCharFormat());
    };
    if (_mode == Edit) {
        int textPos = 0;
        for (const SpecialPiece &piece : MySpecialTextSpanBuilder::build(_text)) {
            // The first piece that reaches the cursor decides, so a cursor between two pieces
            // belongs to the earlier one. Inside a reference it moves behind the object: with a
            // reference of 10 characters at offset 2, cursor 7 becomes 3, while cursor 2 stays in
            // front at 2.
            if (mapped < 0 && textCursor >= 0 && textCursor <= textPos + piece.text.size()) {
                if (piece.kind == SpecialPiece::Plain)
                    mapped = cursor.position() + (textCursor - textPos);
                else
                    mapped = cursor.position() + (textCursor > textPos ? 1 : 0);
            }
            if (piece.kind == SpecialPiece::Plain)
                cursor.insertText(piece.text, QTextCharFormat());
            else
                insertObject(piece.text);
            textPos += int(piece.text.size());
        }
    } else {
        for (const TextPiece &piece :
             BetterTextSpan::process(displayedText(), BetterTextLinkType::Value(_linkType)))
            if (piece.kind == TextPiece::Plain)
                insertDisplayText(piece.text);
            else
                insertObject(piece.text);
    }
    cursor.endEditBlock();
    // Needs the closed edit block above, as the lines are counted on the finished layout.
    elide();
    _updating = false;
    // setColor() and setAccent() read this count: link colours are fixed in the formats and need a
    // rebuild, while chips take their colours when drawn.
    _linkCount = links;
    if (docCursor)
        *docCursor = mapped < 0 ? cursor.position() : mapped;
    Q_EMIT structureChanged();
}

// Brings _text and the objects in line with an edited document and returns where the cursor
// belongs. The document is rebuilt only if the references found in its text differ from the
// objects it holds, for example after the last character of a reference was typed. Ordinary typing
// just updates _text, which leaves the document and the cursor untouched.
int ReferenceTextDocument::normalize(int cursorPosition) {
    if (_updating || _constructing || _mode != Edit || !doc())
        return cursorPosition;
    QList<QPair<int, int>> objects;
    const QString text = serialize(&objects);
    // The references the document holds now, in text coordinates.
    QList<QPair<int, int>> current;
    for (const auto &o : objects) {
        QTextCursor c(doc());
        // A cursor reports the format of the character before it, so it is placed one past the
        // object.
        c.setPosition(o.first + 1);
        current.append({o.second, int(c.charFormat().property(kRawProperty).toString().size())});
    }
    QList<QPair<int, int>> wanted;
    for (const SpecialPiece &p : MySpecialTextSpanBuilder::build(text))
        if (p.kind == SpecialPiece::Special)
            wanted.append({p.start, int(p.text.size())});
    // Start and length are compared for each reference. Equal lists mean that the objects already
    // stand where the text wants them.
    if (current == wanted) {
        if (text != _text) {
            _text = text;
            Q_EMIT textChanged();
        }
        return cursorPosition;
    }
    // Translated before the rebuild, because textPosition() reads the objects of the document as
    // it is now.
    const int textCursor = textPosition(cursorPosition);
    _text = text;
    int docCursor = cursorPosition;
    rebuild(textCursor, &docCursor);
    Q_EMIT textChanged();
    return docCursor;
}

// Each object before the position adds the length of its raw text less the one character it takes
// up. With a reference of 10 characters at position 2, document position 3 becomes 3 + 9 = 12. The
// result is held to the length of the text.
int ReferenceTextDocument::textPosition(int documentPosition) const {
    QTextDocument *d = doc();
    if (!d)
        return documentPosition;
    QList<QPair<int, int>> objects;
    const QString text = serialize(&objects);
    int extra = 0;
    for (const auto &o : objects) {
        if (o.first >= documentPosition)
            break;
        QTextCursor c(d);
        c.setPosition(o.first + 1);
        extra += int(c.charFormat().property(kRawProperty).toString().size()) - 1;
    }
    return std::min<int>(documentPosition + extra, int(text.size()));
}

// The inverse of textPosition(). With a reference of 10 characters at offset 2, offset 12 becomes
// 12 - 9 = 3, offset 7 lies inside the reference and also gives 3, and offset 2 stays 2, in front
// of the object.
int ReferenceTextDocument::documentPosition(int textPos) const {
    QTextDocument *d = doc();
    if (!d)
        return textPos;
    QList<QPair<int, int>> objects;
    serialize(&objects);
    int removed = 0;
    for (const auto &o : objects) {
        QTextCursor c(d);
        c.setPosition(o.first + 1);
        const int length = int(c.charFormat().property(kRawProperty).toString().size());
        if (textPos <= o.second)
            break;
        if (textPos < o.second + length)
            return o.first + 1; // inside a reference: after its object
        removed += length - 1;
    }
    return textPos - removed;
}

bool ReferenceTextDocument::isObjectAt(int position) const {
    QTextDocument *d = doc();
    // characterCount() includes the closing paragraph separator, which is no position a user can
    // hit.
    if (!d || position < 0 || position >= d->characterCount() - 1)
        return false;
    if (d->characterAt(position) != kObjectChar)
        return false;
    QTextCursor c(d);
    c.setPosition(position + 1);
    // The character alone is not enough, since the text itself may contain it; only the format
    // tells a reference.
    return c.charFormat().objectType() == kObjectType;
}

bool ReferenceTextDocument::activate(int position) {
    if (!isObjectAt(position))
        return false;
    QTextCursor c(doc());
    c.setPosition(position + 1);
    const QList<TextPiece> pieces = objectPieces(c.charFormat().property(kRawProperty).toString());
    if (pieces.size() != 1 || pieces.first().kind != TextPiece::Chip)
        return false;
    const ReferencedItem &item = pieces.first().item;
    if (item.type == QLatin1String("todo"))
        BoxReferenceSource::instance()->toggleTodo(item.uuid);
    else
        BoxReferenceSource::instance()->open(item.uuid);
    // The toggle may finish later; the source's change signal then refreshes the objects again.
    refreshObjects();
    return true;
}

QString ReferenceTextDocument::linkAt(int position) const {
    QTextDocument *d = doc();
    if (!d || position < 0 || position >= d->characterCount() - 1)
        return QString();
    QTextCursor c(d);
    // As with objects, the format is read from one past the character.
    c.setPosition(position + 1);
    const QTextCharFormat format = c.charFormat();
    return format.isAnchor() ? format.anchorHref() : QString();
}

bool ReferenceTextDocument::openLink(const QString &url) const { return TextLinks::open(url); }

// Has the objects measured and drawn again without changing the text, for changes of font,
// colours, chip width or the items themselves. The text length stays the same, so the positions
// collected first remain valid throughout the loop.
void ReferenceTextDocument::refreshObjects() {
    QTextDocument *d = doc();
    if (!d || _updating || _constructing)
        return;
    QList<QPair<int, int>> objects;
    serialize(&objects);
    if (objects.isEmpty())
        return;
    _updating = true;
    QTextCursor cursor(d);
    cursor.beginEditBlock();
    for (const auto &o : objects) {
        cursor.setPosition(o.first);
        cursor.setPosition(o.first + 1, QTextCursor::KeepAnchor);
        QTextCharFormat format = cursor.charFormat();
        format.setProperty(kRevisionProperty, format.intProperty(kRevisionProperty) + 1);
        cursor.setCharFormat(format);
    }
    cursor.endEditBlock();
    _updating = false;
}

// Worked out from the raw text at each measuring and drawing; the document keeps no copy of the
// item that could go stale.
QList<TextPiece> ReferenceTextDocument::objectPieces(const QString &reference) {
    return BetterTextSpan::process(reference, BetterTextLinkType::All);
}

QSizeF ReferenceTextDocument::chipSize(const QList<TextPiece> &pieces) const {
    const QFontMetricsF metrics(_font);
    const qreal size = pixelSizeOf(_font);
    qreal width;
    if (pieces.size() == 1 && pieces.first().kind == TextPiece::Chip) {
        const ReferencedItem &item = pieces.first().item;
        const bool todo = item.type == QLatin1String("todo");
        QFont labelFont = _font;
        if (!todo)
            labelFont.setWeight(QFont::Bold);
        const qreal mark = todo ? size - 2 : size + 2;
        width = 4 + mark + 4 + QFontMetricsF(labelFont).horizontalAdvance(BetterTextSpan::chipLabel(item)) + 4;
    } else {
        QString text;
        for (const TextPiece &p : pieces)
            text += p.text;
        width = metrics.horizontalAdvance(text);
    }
    // A chip held to the limit gets its label elided in drawObject().
    if (_chipWidth > 0)
        width = std::min(width, _chipWidth);
    // Rounded up so that fractions do not cost the label its last character.
    return {std::ceil(width), std::ceil(metrics.height())};
}

// Called by the document's layout. The result depends on the font and the width limit, neither of
// which is part of the format, so their setters must refresh the objects.
QSizeF ReferenceTextDocument::intrinsicSize(QTextDocument *, int, const QTextFormat &format) {
    return chipSize(objectPieces(format.property(kRawProperty).toString()));
}

void ReferenceTextDocument::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int,
                                       const QTextFormat &format) {
    const QList<TextPiece> pieces = objectPieces(format.property(kRawProperty).toString());
    // The painter belongs to the text being drawn, so its state is restored at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    const qreal size = pixelSizeOf(_font);
    if (pieces.size() == 1 && pieces.first().kind == TextPiece::Chip) {
        const ReferencedItem &item = pieces.first().item;
        const bool todo = item.type == QLatin1String("todo");
        qreal x = rect.left() + 4;
        const qreal cy = rect.center().y();
        QFont labelFont = _font;
        QColor labelColor = _color;
        if (todo) {
            const qreal box = size - 2;
            // Inset by half the pen width, so the outline stays inside the box: at a text size of
            // 14 the box is 12 and the circle 10.5, which the 1.5 pen widens to 12 again.
            const QRectF circle(x + 0.75, cy - box / 2 + 0.75, box - 1.5, box - 1.5);
            painter->setPen(QPen(QColor(0x60, 0x7D, 0x8B, 51), 1.5));
            painter->setBrush(item.todoDone ? QBrush(_accent) : Qt::NoBrush);
            painter->drawEllipse(circle);
            if (item.todoDone) {
                painter->setPen(Qt::white);
                painter->setFont(iconFont(size - 6));
                painter->drawText(QRectF(x, cy - box / 2, box, box), Qt::AlignCenter, QString(QChar(0xe5ca)));
            }
            x += box + 4;
        } else {
            // The type's colour with the alpha of the text colour.
            QColor typeColor = item.color.isValid() ? item.color : _color;
            typeColor.setAlpha(_color.isValid() ? qRound(_color.alphaF() * 255) : 255);
            const qreal icon = size + 2;
            painter->setPen(typeColor);
            painter->setFont(iconFont(icon));
            painter->drawText(QRectF(x, cy - icon / 2, icon, icon), Qt::AlignCenter, item.icon);
            x += icon + 4;
            labelFont.setWeight(QFont::Bold);
            labelColor = typeColor;
        }
        painter->setFont(labelFont);
        painter->setPen(labelColor);
        const QRectF labelRect(x, rect.top(), std::max<qreal>(0, rect.right() - 4 - x), rect.height());
        const QString label =
            QFontMetricsF(labelFont).elidedText(BetterTextSpan::chipLabel(item), Qt::ElideRight, labelRect.width());
        painter->drawText(labelRect, Qt::AlignVCenter | Qt::AlignLeft, label);
    } else {
        // A reference that is not a single chip is shown as the joined text of its pieces, elided
        // to the space the layout gave it.
        QString text;
        for (const TextPiece &p : pieces)
            text += p.text;
        painter->setFont(_font);
        painter->setPen(_color);
        painter->drawText(rect, Qt::AlignVCenter | Qt::AlignLeft,
                          QFontMetricsF(_font).elidedText(text, Qt::ElideRight, rect.width()));
    }
    painter->restore();
}
