/*
 * Supplies the nodes that put a layout's content on screen: text, flip text, images, icons, bars,
 * rings, buttons, the choice between items, and a card wall. A node keeps its item and a view made
 * through the host; rebuild() reads the item, throws LayoutError when a value does not fit, hands
 * changed values to the view and calls markNeedsLayout() where the size may change.
 * performLayout() then sizes and places the view within the constraints it gets. A view can be
 * null when it could not be made, so the methods test for it and still check the item or return a
 * size.
 */
#include "layout_components.h"

#include <QFileInfo>
#include <QQmlProperty>
#include <QQuickItem>
#include <QUrl>
#include <cmath>

#include "layout_fonts.h"
#include "layout_host.h"
#include "page/scene/scene_render_engine/themes_log.h"
#include "layout_references.h"
#include "layout_views.h"
#include "page/route/app_theme.h"
#include "widget/flip_counter_model.h"

namespace {

// Marked noreturn so that a function such as LayoutRead::numeric may end in this call without a
// return after it.
[[noreturn]] void failComponent(const QString &why) { throw LayoutError(why.toStdString()); }

// The colour a tint paints in place of `original`: the tint's colour with
// both alphas multiplied (a source-in blend).
QColor tinted(const QColor &original, const std::optional<QColor> &tint) {
    if (!tint)
        return original;
    QColor c = *tint;
    // A tint of alpha 0.5 over an original of alpha 0.5 gives 0.25. A fully transparent original
    // stays transparent, so a tint does not bring out a ring's default track.
    c.setAlphaF(tint->alphaF() * original.alphaF());
    return c;
}

void setIfChanged(QObject *object, const char *name, const QVariant &value) {
    // Writing only on a difference keeps a rebuild that changes nothing from setting the view's
    // properties again. A null object is skipped, so callers may pass a view that was not made.
    if (object && object->property(name) != value)
        object->setProperty(name, value);
}

// Fonts are kept within sizes a screen can show.
double fontPixels(double size) { return std::clamp(std::isfinite(size) ? size : 14.0, 1.0, 1000.0); }

// Fits a size into the constraints while keeping its ratio where they leave room for that. For
// example, 400 by 200 with both maxima at 100 and no minima becomes 100 by 50.
QSizeF constrainPreservingAspect(const LayoutConstraints &c, const QSizeF &size) {
    // Tight constraints leave no choice, so the ratio is given up here.
    if (c.minWidth == c.maxWidth && c.minHeight == c.maxHeight)
        return {c.minWidth, c.minHeight};
    // This must come before the division below: a zero height would make the ratio infinite. An
    // empty size takes the least room allowed.
    if (size.width() <= 0 || size.height() <= 0)
        return c.constrain(QSizeF(0, 0));
    double w = size.width(), h = size.height();
    const double ratio = w / h;
    if (w > c.maxWidth) {
        w = c.maxWidth;
        h = w / ratio;
    }
    if (h > c.maxHeight) {
        h = c.maxHeight;
        w = h * ratio;
    }
    // The minima are applied after the maxima, so growing to a minimum can push the other side
    // past its maximum again.
    if (w < c.minWidth) {
        w = c.minWidth;
        h = w / ratio;
    }
    if (h < c.minHeight) {
        h = c.minHeight;
        w = h * ratio;
    }
    // The last clamp settles constraints that the ratio cannot meet. A 10 by 100 size with a
    // minimum width of 50 and a maximum height of 100 has grown to 50 by 500 here and comes out as
    // 50 by 100.
    return c.constrain(QSizeF(w, h));
}

// Throws for a missing key, so the callers can use the result without a test for absence. It does
// not check the kind of the value; that is left to the caller.
LayoutValue required(const LayoutValue &item, const char *key) {
    const LayoutValue *v = item.find(QLatin1String(key));
    if (!v)
        failComponent(QStringLiteral("the key %1 is missing").arg(QLatin1String(key)));
    return *v;
}

// The fallback stands in for a missing key only. A value of the wrong kind throws instead of being
// replaced quietly.
double numberOr(const LayoutValue &item, const char *key, double fallback, LayoutReads *reads) {
    const LayoutValue *v = item.find(QLatin1String(key));
    return v ? LayoutRead::number(*v, reads, key) : fallback;
}

// Differs from numberOr in accepting a text that holds a number, such as "42", as well as a
// number.
double numericOr(const LayoutValue &item, const char *key, double fallback, LayoutReads *reads) {
    const LayoutValue *v = item.find(QLatin1String(key));
    return v ? LayoutRead::numeric(*v, reads, key) : fallback;
}

// Takes no reads, unlike the number helpers: the value must already be a colour as it stands in
// the item.
QColor colourOr(const LayoutValue &item, const char *key, const QColor &fallback) {
    const LayoutValue *v = item.find(QLatin1String(key));
    return v ? LayoutRead::colour(*v, key) : fallback;
}

// Runs a gesture list from a view's handler: errors end here, at the
// event loop's edge, and go to the error hook.
void runGestureSafely(LayoutHost *host, const LayoutValue &gesture) {
    // The handler is called from a timer or a view's signal, where no builder is above it to catch
    // a LayoutError.
    try {
        host->runGesture(gesture);
    } catch (const std::exception &e) {
        host->reportError(QStringLiteral("gesture"), QString::fromUtf8(e.what()));
    }
}

} // namespace

// ---- reads --------------------------------------------------------------------------------

double LayoutRead::number(const LayoutValue &value, LayoutReads *reads, const char *key) {
    // The value is resolved first, so the kind tested, and named in the error, is that of the
    // current value and not of a variable holding it.
    const LayoutValue v = value.current(reads);
    if (!v.isNumber())
        failComponent(QStringLiteral("%1 must be a number, not a %2")
                 .arg(QLatin1String(key), QLatin1String(LayoutValue::kindName(v.kind()))));
    return v.number();
}

// Spaces around a number in a text are dropped, so " 42 " gives 42, while "42px" fails because the
// whole text must convert.
double LayoutRead::numeric(const LayoutValue &value, LayoutReads *reads, const char *key) {
    const LayoutValue v = value.current(reads);
    if (v.isNumber())
        return v.number();
    if (v.isText()) {
        bool ok = false;
        const double d = v.text().trimmed().toDouble(&ok);
        if (ok)
            return d;
    }
    failComponent(QStringLiteral("%1 must be a number or a text holding one").arg(QLatin1String(key)));
}

// Accepts only a value that is already a colour; a text is not converted here.
QColor LayoutRead::colour(const LayoutValue &value, const char *key) {
    if (!value.isColour())
        failComponent(QStringLiteral("%1 must be a colour").arg(QLatin1String(key)));
    return value.colour();
}

LayoutAlignment LayoutRead::alignment(const LayoutValue &value, const char *key) {
    if (!value.isAlignment())
        failComponent(QStringLiteral("%1 must be one of the nine alignments").arg(QLatin1String(key)));
    return value.alignment();
}

QString LayoutRead::text(const LayoutValue &value, LayoutReads *reads) { return value.displayText(reads); }

// ---- taps ------------------------------------------------------------------------------------

LayoutTapRecognizer::~LayoutTapRecognizer() {
    // A single tap may still be waiting for a possible second one. Cancelling it keeps the
    // callback from running on a recognizer that is gone.
    if (_pending)
        Clock::instance()->cancel(_pending);
}

// Tells single from double taps by the running count of taps. With both handlers set, the first
// tap starts a wait, the second cancels it and runs onDoubleTap, and a third starts a new wait.
void LayoutTapRecognizer::tapped(int count) {
    // Even counts of two or more are double taps, so four quick taps run the handler twice.
    // Without a double-tap handler the test fails and each tap counts as a single one.
    if (count >= 2 && count % 2 == 0 && onDoubleTap) {
        if (_pending) {
            Clock::instance()->cancel(_pending);
            _pending = 0;
        }
        // The waiting single tap is cleared before the handler runs, so one double tap does not
        // also end in a single one.
        onDoubleTap();
        return;
    }
    if (!onTap)
        return;
    // With no double tap to tell apart, the wait would only delay the response.
    if (!onDoubleTap) {
        onTap();
        return;
    }
    // A wait already running is left as it is, so that two timers never stand for one pending tap.
    if (_pending)
        return;
    _pending = Clock::singleShot(kDoubleTapTimeoutMs, this, [this] {
        // Reset before the handler is called, so that a tap arriving from then on can start a new
        // wait and the destructor does not cancel a timer that has already fired.
        _pending = 0;
        // Tested again because the handler may have been removed during the wait.
        if (onTap)
            onTap();
    });
}

void LayoutTapRecognizer::longPressed() {
    if (onLongPress)
        onLongPress();
}

// ---- text ------------------------------------------------------------------------------------

// The view is made at the first build, with its text and style from the
// start: a Text made first and styled after lays itself out once more in a
// font it never shows, which at a theme's first render means loading that
// font for nothing.
LayoutTextNode::LayoutTextNode(LayoutHost *host, LayoutValue item, double factor)
    : _host(host), _item(std::move(item)), _factor(factor) {}

// Read back from the view, so it is the colour with the tint applied; without a view it is an
// invalid colour.
QColor LayoutTextNode::shownColour() const { return _view ? _view->property("color").value<QColor>() : QColor(); }

// Works out text, font, alignment and colour from the item, then either makes the view with them
// or updates the one it has. The item is read before the view is looked at, so a bad value throws
// in both cases.
void LayoutTextNode::rebuild(LayoutReads &reads) {
    const LayoutValue value = _item.value(u"text").current(&reads);
    bool round = false;
    if (const LayoutValue *r = _item.find(u"round")) {
        if (!r->isBool())
            failComponent(QStringLiteral("round must be true or false"));
        round = r->boolean();
    }
    QString shown;
    // Converting and rounding need a number, so a text that merely looks like one is refused here.
    // Without either, any value is shown through its display text.
    if (_factor != 1 || round) {
        if (!value.isNumber())
            failComponent(QStringLiteral("a converted or rounded text must be a number"));
        LayoutValue n = value;
        // Conversion comes before rounding: 1500 with a factor of 0.001 gives 1.5 and then 2,
        // while rounding first would leave 1.5 on screen.
        if (_factor != 1)
            n = LayoutValue(n.number() * _factor);
        if (round) {
            const double r = std::round(n.number());
            // The limit lies just below the largest qint64, about 9.22e18. Casting a number beyond
            // that range, an infinity or a NaN to an integer is undefined.
            if (!std::isfinite(r) || std::fabs(r) > 9.2e18)
                failComponent(QStringLiteral("the number cannot be rounded"));
            n = LayoutValue(qint64(r));
        }
        shown = n.displayText();
    } else {
        shown = value.displayText(&reads);
    }

    QColor colour = AppTheme::instance()->bodyTextColor();
    // The font depends on the final text, because an empty text gets a different one, so this has
    // to follow the conversion above.
    const QFont font = shownFontFor(fontOf(_host, _item, &reads), shown);
    if (const LayoutValue style = _item.value(u"textStyle"); style.isMap())
        colour = colourOr(style, "color", colour);

    // A missing or unknown alignment falls through to left.
    const QString align = _item.value(u"textAlign").current(&reads).displayText();
    const int alignment = align == QLatin1String("right")     ? Qt::AlignRight
                          : align == QLatin1String("center")  ? Qt::AlignHCenter
                          : align == QLatin1String("justify") ? Qt::AlignJustify
                                                              : Qt::AlignLeft;
    // The colour is kept without the tint, so that applyColour() can start from the original each
    // time.
    _colour = colour;
    // Creation is tried once only. If it fails, _viewTried keeps later rebuilds from trying again
    // and they stop at the null test below.
    if (!_view && !_viewTried) {
        _viewTried = true;
        _view = _host->views()->create(QStringLiteral("LayoutText"), this,
                                       {{QStringLiteral("text"), shown},
                                        {QStringLiteral("font"), font},
                                        {QStringLiteral("horizontalAlignment"), alignment},
                                        {QStringLiteral("color"), tinted(colour, _tint)}});
        _shown = shown;
        _font = font;
        // No layout has a maximum width of -1, so this value marks the measurement as out of date.
        _measuredFor = -1;
        markNeedsLayout();
        return;
    }
    if (!_view)
        return;
    // Only text and font can change the measured size. Colour and alignment are set further down
    // without asking for a new layout.
    const bool changed = shown != _shown || font != _font;
    _shown = shown;
    _font = font;
    if (changed) {
        _view->setProperty("text", shown);
        _view->setProperty("font", font);
        _measuredFor = -1;
        markNeedsLayout();
    }
    setIfChanged(_view, "horizontalAlignment", alignment);
    applyColour();
}

// Starts from the theme's font at size 14 and lets textStyle override family, size and letter
// spacing. It uses nothing of a node, so a font can be worked out before or without one.
QFont LayoutTextNode::fontOf(const LayoutHost *host, const LayoutValue &item, LayoutReads *reads) {
    AppTheme *theme = AppTheme::instance();
    QFont font(theme->fontFamily());
    double size = 14;
    const LayoutValue style = item.value(u"textStyle");
    // A missing style is fine and keeps the defaults; any other kind than an object is an error.
    if (!style.isNull() && !style.isMap())
        failComponent(QStringLiteral("textStyle must be an object"));
    if (style.isMap()) {
        size = numberOr(style, "fontSize", 14, reads);
        if (const LayoutValue *family = style.find(u"fontFamily")) {
            const QString name = family->current(reads).displayText();
            // The name song is matched before the theme's own fonts are asked, so a theme font of
            // that name is not reached. An unknown family keeps the default font.
            if (name == QLatin1String("song"))
                font.setFamily(theme->songFontFamily());
            else if (const QString real = host->themeFontFamily(name); !real.isEmpty())
                font.setFamily(real);
        }
        if (style.contains(u"letterSpacing"))
            font.setLetterSpacing(QFont::AbsoluteSpacing,
                                  std::clamp(numberOr(style, "letterSpacing", 0, reads), -100.0, 1000.0));
    }
    // QFont takes whole pixels and refuses sizes of zero or less, hence the limits in fontPixels
    // and the rounding: 13.5 becomes 14.
    font.setPixelSize(int(std::lround(fontPixels(size))));
    return font;
}

// Replaces the song font by the default one while the text is empty, since there is nothing to
// draw in it. Other families pass through unchanged.
QFont LayoutTextNode::shownFontFor(QFont font, const QString &text) {
    AppTheme *theme = AppTheme::instance();
    if (font.family() != theme->songFontFamily())
        return font;
    if (text.isEmpty()) {
        font.setFamily(theme->fontFamily());
        return font;
    }
    // Loaded with the fallbacks of both scripts at once, and kept: the
    // text's own layout and every later size are made from it.
    LayoutFonts::keep(font.family());
    return font;
}

// Tints the kept colour and not the one in the view, so repeated calls do not multiply the alpha
// again and again.
void LayoutTextNode::applyColour() { setIfChanged(_view, "color", tinted(_colour.value_or(Qt::black), _tint)); }

bool LayoutTextNode::applyTint(const QColor &colour) {
    // Kept for later rebuilds, and for a view that is made only after the tint was given.
    _tint = colour;
    applyColour();
    return true;
}

QSizeF LayoutTextNode::performLayout(const LayoutConstraints &constraints) {
    if (!_view)
        return constraints.constrain(QSizeF(0, 0));
    const double maxWidth = constraints.maxWidth;
    // The measurement depends on the maximum width alone, so a layout with the same width reuses
    // it. Changes of text or font reset the mark.
    if (_measuredFor != maxWidth) {
        double w = 0, h = 0;
        if (constraints.hasBoundedWidth()) {
            // The text is given the full width first, so that it breaks its lines there, and is
            // then narrowed to what those lines use.
            _view->setWidth(maxWidth);
            // Rounding up keeps the last line from being cut or broken by a fraction of a pixel.
            // The limit is needed because it can overshoot: 99.2 within 99.4 would become 100.
            w = std::min(std::ceil(_view->property("contentWidth").toDouble()), maxWidth);
            _view->setWidth(w);
            // Read after the narrowing, because the height goes with the width the view finally
            // has.
            h = std::ceil(_view->property("contentHeight").toDouble());
        } else {
            // A width set by an earlier layout would still hold, so it is dropped to let the text
            // take its natural one.
            _view->resetWidth();
            w = std::ceil(_view->implicitWidth());
            h = std::ceil(_view->implicitHeight());
        }
        _view->setHeight(h);
        _measured = QSizeF(w, h);
        _measuredFor = maxWidth;
    }
    const QSizeF size = constraints.constrain(_measured);
    // Extra room given by tight constraints is shared out by the alignment.
    _view->setPosition(QPointF(0, 0));
    // A text measured at 60 under a minimum width of 100 gets a view of 100, so right alignment
    // ends at the edge. The view no longer has its measured width then, so the next layout must
    // measure again.
    if (size.width() > _measured.width())
        _view->setWidth(size.width()), _measuredFor = -1;
    return size;
}

// ---- flip text ------------------------------------------------------------------------------------

LayoutFlipNode::LayoutFlipNode(LayoutHost *host, LayoutValue item) : _host(host), _item(std::move(item)) {
    _view = host->views()->create(QStringLiteral("BetterFlipWidget"), this);
}

// All values are read and checked before the view is tested, so a wrong item fails even when no
// view could be made.
void LayoutFlipNode::rebuild(LayoutReads &reads) {
    const LayoutValue text = required(_item, "text");
    if (!text.isVariable())
        failComponent(QStringLiteral("the text of a flip text must be a reactive variable"));
    const QString shown = text.displayText(&reads);
    const LayoutValue family = required(_item, "fontFamily");
    const QString real = _host->themeFontFamily(family.current(&reads).displayText());
    const double size = numericOr(_item, "fontSize", 42, &reads);
    const QColor fontColour = colourOr(_item, "fontColor", Qt::white);
    const QColor fill = colourOr(_item, "color", Qt::black);
    const QColor border = colourOr(_item, "borderColor", Qt::transparent);
    const double borderWidth = numericOr(_item, "borderWidth", 1, &reads);
    const bool expanded = _item.value(u"expanded").current(&reads).displayText() == QLatin1String("true");
    if (!_view)
        return;
    // A family the theme does not supply falls back to the app's font, where a text node keeps its
    // default.
    setIfChanged(_view, "fontFamily", real.isEmpty() ? AppTheme::instance()->fontFamily() : real);
    setIfChanged(_view, "textColor", fontColour);
    setIfChanged(_view, "cardColor", fill);
    setIfChanged(_view, "borderColor", border);
    setIfChanged(_view, "borderWidth", std::clamp(borderWidth, 0.0, 100.0));
    setIfChanged(_view, "radius", 8.0);
    setIfChanged(_view, "cardWidth", std::clamp(size, 0.0, 10000.0));
    setIfChanged(_view, "expanded", expanded);
    setIfChanged(_view, "duration", 500);
    if (shown != _shown) {
        _shown = shown;
        // The cards are made for the text at the size they are laid out
        // in: before the first layout the text waits, so that no card is
        // made (and its characters shaped, in a font size of its own) at
        // the zero size of a view not yet placed.
        if (_laidOut)
            _view->setProperty("text", shown);
        // The cell size depends on the number of cards, so only a change in their number needs a
        // new layout; a new value with as many cards keeps the size.
        const int cards = int(FlipCounterModel::splitValue(shown).size());
        if (cards != _cards) {
            _cards = cards;
            markNeedsLayout();
        }
    }
}

// Called at the end of each layout, it passes on a text that rebuild() held back. From the first
// call on, rebuild() sets the text itself.
void LayoutFlipNode::showText() {
    _laidOut = true;
    if (_view && _view->property("text").toString() != _shown)
        _view->setProperty("text", _shown);
}

QSizeF LayoutFlipNode::performLayout(const LayoutConstraints &constraints) {
    // The cards share out the width, so without a limit there is nothing to divide. The error is
    // reported, not thrown, and the node takes the least size allowed.
    if (!constraints.hasBoundedWidth()) {
        if (LayoutRootNode *r = root())
            r->reportLayoutError(QStringLiteral("a flip text needs a limited width"));
        showText();
        return constraints.constrain(QSizeF(0, 0));
    }
    const double w = constraints.maxWidth;
    // The width less the 8-pixel gaps is divided among the cards: 344 for 4 cards gives (344 - 24)
    // / 4 = 80, and dividing by 0.8 makes the height 100. With no cards the cell is 0, which
    // avoids a division by zero.
    const double cell = _cards > 0 ? std::max(0.0, (w - 8.0 * (_cards - 1)) / _cards) : 0;
    const QSizeF size = constraints.constrain(QSizeF(w, cell / 0.8));
    if (_view) {
        _view->setPosition(QPointF(0, 0));
        _view->setSize(size);
    }
    // Must follow setSize(), so that the cards are made at their real size.
    showText();
    return size;
}

// ---- image ---------------------------------------------------------------------------------------

LayoutImageNode::LayoutImageNode(LayoutHost *host, LayoutValue item, bool missingFileShowsNothing)
    : _host(host), _item(std::move(item)), _blank(missingFileShowsNothing) {
    _view = host->views()->create(QStringLiteral("LayoutImage"), this);
    // The picture's own size may be known only after loading, so the layout is asked for again
    // when it arrives.
    if (_view)
        connect(_view, &QQuickItem::implicitWidthChanged, this, &LayoutNode::markNeedsLayout);
}

void LayoutImageNode::rebuild(LayoutReads &reads) {
    const LayoutValue value = required(_item, "image").current(&reads);
    if (!value.isText())
        failComponent(QStringLiteral("image must be the text of a file path"));
    // With _blank set the path stays empty whatever the item names, but the item is still checked
    // above.
    QString path = _blank ? QString() : value.text();
    // Only files inside the theme folder are read; a missing file shows
    // nothing, without a word.
    if (!path.isEmpty() && !_host->isInsideTheme(path)) {
        // Warns only when the file exists, so a path that leads nowhere outside the folder is
        // dropped without a message.
        if (QFileInfo::exists(path))
            qCWarning(lcThemes).noquote() << "an image outside the theme folder is not shown:" << path;
        path.clear();
    }
    // The same path is not loaded again. This compares the path after the checks, so two refused
    // paths in a row count as no change.
    if (path == _path)
        return;
    _path = path;
    if (_view)
        _view->setProperty("source", path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path));
    markNeedsLayout();
}

QSizeF LayoutImageNode::performLayout(const LayoutConstraints &constraints) {
    // An empty path counts as zero size, whatever size the view still reports.
    const QSizeF intrinsic = _view && !_path.isEmpty() ? QSizeF(_view->implicitWidth(), _view->implicitHeight())
                                                       : QSizeF(0, 0);
    const QSizeF size = constrainPreservingAspect(constraints, intrinsic);
    if (_view) {
        _view->setPosition(QPointF(0, 0));
        _view->setSize(size);
    }
    return size;
}

// ---- icon ------------------------------------------------------------------------------------------

// As with text, the glyph's view is made at the first build, in its size.
LayoutIconNode::LayoutIconNode(LayoutHost *host, LayoutValue item) : _host(host), _item(std::move(item)) {}

void LayoutIconNode::rebuild(LayoutReads &reads) {
    const LayoutValue icon = _item.value(u"icon").current(&reads);
    // No icon at all is allowed and shows an empty glyph; only a value of another kind is an
    // error.
    if (!icon.isNull() && !icon.isIcon())
        failComponent(QStringLiteral("icon must be an icon reference"));
    const double size = std::clamp(numberOr(_item, "size", 24, &reads), 0.0, 2000.0);
    _colour = colourOr(_item, "color", AppTheme::instance()->iconColor());
    const char32_t point = icon.isIcon() ? char32_t(icon.icon().codePoint) : 0;
    // A code point beyond 0xFFFF takes two UTF-16 units, so the glyph is converted from UCS-4 and
    // not cast to one character. Zero stands for no glyph.
    const QString glyph = point ? QString::fromUcs4(&point, 1) : QString();
    if (!_view && !_viewTried) {
        _viewTried = true;
        _view = _host->views()->create(QStringLiteral("MaterialIcon"), this,
                                       {{QStringLiteral("glyph"), glyph},
                                        {QStringLiteral("size"), size},
                                        {QStringLiteral("color"), tinted(_colour, _tint)}});
    }
    if (!_view)
        return;
    setIfChanged(_view, "glyph", glyph);
    setIfChanged(_view, "size", size);
    // Only the size matters to the layout; a new glyph is drawn in the same square.
    if (size != _size) {
        _size = size;
        markNeedsLayout();
    }
    applyColour();
}

void LayoutIconNode::applyColour() { setIfChanged(_view, "color", tinted(_colour, _tint)); }

bool LayoutIconNode::applyTint(const QColor &colour) {
    // Kept so that the next rebuild, which reads the item's own colour again, still paints in the
    // tint.
    _tint = colour;
    applyColour();
    return true;
}

QSizeF LayoutIconNode::performLayout(const LayoutConstraints &constraints) {
    const QSizeF size = constraints.constrain(QSizeF(_size, _size));
    if (_view) {
        // The glyph keeps its size and is centred in the box: 24 in a forced box of 40 sits at 8.
        // In a box smaller than the glyph the offset is negative and it sticks out evenly.
        _view->setPosition(QPointF((size.width() - _size) / 2, (size.height() - _size) / 2));
        _view->setSize(QSizeF(_size, _size));
    }
    return size;
}

// ---- progress bar ------------------------------------------------------------------------------------

LayoutProgressBarNode::LayoutProgressBarNode(LayoutHost *host, LayoutValue item)
    : _host(host), _item(std::move(item)) {
    _view = host->views()->create(QStringLiteral("LayoutBar"), this);
}

void LayoutProgressBarNode::rebuild(LayoutReads &reads) {
    const LayoutValue value = required(_item, "value");
    const LayoutValue maxValue = required(_item, "maxValue");
    // Both must be variables themselves; a fixed number in the item is refused even though it
    // could be divided.
    if (!value.isVariable() || !maxValue.isVariable())
        failComponent(QStringLiteral("value and maxValue of a progress bar must be reactive variables"));
    const double v = LayoutRead::number(value, &reads, "value");
    const double m = LayoutRead::number(maxValue, &reads, "maxValue");
    // Checked before the division, which would otherwise give an infinity or a NaN.
    if (m == 0)
        failComponent(QStringLiteral("maxValue of a progress bar must not be 0"));
    const double progress = v / m;
    if (std::isnan(progress))
        failComponent(QStringLiteral("the progress is not a number"));
    // Fractions are cut off, so 0.999 gives 99 and 100 appears only when the value has reached the
    // maximum. Testing the ends first also keeps huge or infinite ratios away from the cast to
    // int.
    const int percent = progress >= 1 ? 100 : progress <= 0 ? 0 : int(progress * 100);
    const QColor stroke = LayoutRead::colour(required(_item, "strokeColor"), "strokeColor");
    const QColor background = LayoutRead::colour(required(_item, "strokeBackgroundColor"), "strokeBackgroundColor");
    const double thickness = std::clamp(numberOr(_item, "strokeWidth", 4, &reads), 0.0, 1000.0);
    // This local hides the item's width(), which is why the pixel test further down says
    // this->width(). Left empty, it means that the bar takes the width offered.
    std::optional<double> width;
    if (_item.contains(u"width"))
        width = numberOr(_item, "width", 0, &reads);
    if (thickness != _thickness || width != _width) {
        _thickness = thickness;
        _width = width;
        markNeedsLayout();
    }
    if (!_view)
        return;
    setIfChanged(_view, "fillColor", tinted(stroke, _tint));
    setIfChanged(_view, "trackColor", tinted(background, _tint));
    if (percent != _percent) {
        // Changes of less than two pixels are shown at once: a bar that
        // moves a hair each second does not animate all the time.
        const bool visible = std::fabs(percent - _percent) / 100.0 * this->width() >= 2;
        // Set before the fraction, so that it already applies to that change. A bar 200 pixels
        // wide animates from 50 to 51 percent, which is 2 pixels; one of 150 jumps. A negative
        // _percent means nothing was shown yet, so the first value appears at once.
        _view->setProperty("animate", _percent >= 0 && visible);
        _view->setProperty("fraction", percent / 100.0);
        _percent = percent;
    }
}

bool LayoutProgressBarNode::applyTint(const QColor &colour) {
    if (_view) {
        // The node does not keep the item's two colours, so those in the view are recoloured. A
        // later rebuild starts from the item again and applies _tint itself.
        _view->setProperty("fillColor", tinted(_view->property("fillColor").value<QColor>(), colour));
        _view->setProperty("trackColor", tinted(_view->property("trackColor").value<QColor>(), colour));
    }
    _tint = colour;
    return true;
}

QSizeF LayoutProgressBarNode::performLayout(const LayoutConstraints &constraints) {
    double w = 0;
    // A width from the item comes first, then the one offered. With neither, the error is reported
    // and the bar starts from zero width, which the constraints may still raise.
    if (_width)
        w = *_width;
    else if (constraints.hasBoundedWidth())
        w = constraints.maxWidth;
    else if (LayoutRootNode *r = root())
        r->reportLayoutError(QStringLiteral("a progress bar without width needs a limited width"));
    const QSizeF size = constraints.constrain(QSizeF(w, _thickness));
    if (_view) {
        _view->setPosition(QPointF(0, 0));
        _view->setSize(size);
    }
    return size;
}

// ---- ring --------------------------------------------------------------------------------------------

LayoutRingNode::LayoutRingNode(LayoutHost *host, LayoutValue item)
    : _host(host), _item(std::move(item)), _duration(host->isFirstRender() ? 500 : 0) {
    // The shader ring where the scene graph draws shaders, else the tiled
    // ring of the software renderer.
    _view = host->views()->create(LayoutViews::effectsAvailable() ? QStringLiteral("LayoutRing")
                                                                  : QStringLiteral("LayoutRingTiled"),
                                  this, {{QStringLiteral("duration"), _duration}});
}

// Both values must be reactive variables, as for the bar, but the ring keeps the exact ratio
// instead of whole percents.
void LayoutRingNode::rebuild(LayoutReads &reads) {
    const LayoutValue value = required(_item, "value");
    const LayoutValue maxValue = required(_item, "maxValue");
    if (!value.isVariable() || !maxValue.isVariable())
        failComponent(QStringLiteral("value and maxValue of a ring must be reactive variables"));
    const double progress = std::min(1.0, LayoutRead::number(value, &reads, "value") /
                                              LayoutRead::number(maxValue, &reads, "maxValue"));
    if (std::isnan(progress))
        failComponent(QStringLiteral("the progress is not a number"));
    const QColor stroke = LayoutRead::colour(required(_item, "strokeColor"), "strokeColor");
    const QColor background = colourOr(_item, "strokeBackgroundColor", Qt::transparent);
    const double thickness = std::clamp(numberOr(_item, "strokeWidth", 4, &reads), 0.0, 1000.0);
    std::optional<double> size;
    if (_item.contains(u"size"))
        size = std::clamp(numberOr(_item, "size", 0, &reads), 0.0, 100000.0);
    // The stroke's thickness is left out because performLayout() does not use it; only the
    // diameter matters there.
    if (size != _size) {
        _size = size;
        markNeedsLayout();
    }
    if (!_view)
        return;
    setIfChanged(_view, "strokeColor", tinted(stroke, _tint));
    setIfChanged(_view, "trackColor", tinted(background, _tint));
    setIfChanged(_view, "thickness", thickness);
    if (progress != _progress) {
        // A change that moves the arc's end by less than two pixels is
        // shown at once, so a long period does not animate every second.
        const double arc = std::fabs(progress - std::max(0.0, _progress)) * M_PI * std::max(1.0, width());
        // The arc's length is the change times pi times the width: on a ring of 100 pixels, 0.01
        // moves the end by 3.14 pixels and animates, 0.005 by 1.57 and does not. With a duration
        // of 0, given on renders after the first, nothing animates.
        _view->setProperty("animate", _duration > 0 && (_progress < 0 || arc >= 2));
        _view->setProperty("progress", progress);
        _progress = progress;
    }
}

bool LayoutRingNode::applyTint(const QColor &colour) {
    // The tint is stored even without a view; with one, the colours it already holds are
    // recoloured at once.
    _tint = colour;
    if (_view) {
        _view->setProperty("strokeColor", tinted(_view->property("strokeColor").value<QColor>(), colour));
        _view->setProperty("trackColor", tinted(_view->property("trackColor").value<QColor>(), colour));
    }
    return true;
}

QSizeF LayoutRingNode::performLayout(const LayoutConstraints &constraints) {
    double side = 0;
    if (_size)
        side = *_size;
    else if (constraints.hasBoundedWidth() || constraints.hasBoundedHeight())
        side = std::min(constraints.maxWidth, constraints.maxHeight);
    else if (LayoutRootNode *r = root())
        r->reportLayoutError(QStringLiteral("a ring without size needs a limited space"));
    const QSizeF size = constraints.constrain(QSizeF(side, side));
    if (_view) {
        // The ring is drawn in the largest centred square: a box of 100 by 60 gives a ring of 60
        // placed 20 from the left.
        const double s = std::min(size.width(), size.height());
        _view->setPosition(QPointF((size.width() - s) / 2, (size.height() - s) / 2));
        _view->setSize(QSizeF(s, s));
    }
    return size;
}

// ---- button --------------------------------------------------------------------------------------------

LayoutButtonNode::LayoutButtonNode(LayoutHost *host, LayoutValue item)
    : _host(host), _item(std::move(item)), _recognizer(new LayoutTapRecognizer(this)) {
    _view = host->views()->create(QStringLiteral("LayoutButton"), this);
    // Without a view there is nothing to tap, so the handlers are left unset; the button's content
    // can still be laid out.
    if (!_view)
        return;
    // The view is a child of the button like its content, so it needs a lower z to lie beneath it.
    _view->setZ(-1);
    // The signals are declared by the view's own type and unknown to the C++ class, so they are
    // connected by name.
    connect(_view, SIGNAL(tapped(int)), _recognizer, SLOT(tapped(int)));
    connect(_view, SIGNAL(longPressed()), _recognizer, SLOT(longPressed()));
    // The view's opacity (status and press feedback) applies to the whole
    // button, its content included.
    QQmlProperty(_view, QStringLiteral("shownOpacity")).connectNotifySignal(this, SLOT(followViewOpacity()));
    // The notify signal reports later changes only, so the value at the start has to be fetched
    // once.
    followViewOpacity();
    for (const char *key : {"onTap", "onLongPress", "onDoubleTap"}) {
        const LayoutValue *gesture = _item.find(QLatin1String(key));
        if (!gesture)
            continue;
        // The closure holds its own copy of the gesture, so it does not point into the item. The
        // host is held by pointer and must outlive the button.
        const LayoutValue g = *gesture;
        LayoutHost *h = _host;
        std::function<void()> run = [h, g] { runGestureSafely(h, g); };
        if (qstrcmp(key, "onTap") == 0)
            _recognizer->onTap = run;
        else if (qstrcmp(key, "onLongPress") == 0)
            _recognizer->onLongPress = run;
        else
            _recognizer->onDoubleTap = run;
    }
    // Set after the loop, when it is settled which handlers exist, so that the view knows which
    // gestures to expect.
    _view->setProperty("hasTap", bool(_recognizer->onTap));
    _view->setProperty("hasLongPress", bool(_recognizer->onLongPress));
    _view->setProperty("hasDoubleTap", bool(_recognizer->onDoubleTap));
}

void LayoutButtonNode::followViewOpacity() {
    if (_view)
        setOpacity(_view->property("shownOpacity").toDouble());
}

bool LayoutButtonNode::isDimmed() const { return _view && _view->property("dimmed").toBool(); }

void LayoutButtonNode::rebuild(LayoutReads &reads) {
    const QColor fill = colourOr(_item, "color", Qt::white);
    // Only a status that reads as false dims the button; a missing status or any other text leaves
    // it normal.
    const bool dimmed = _item.value(u"status").current(&reads).displayText() == QLatin1String("false");
    setIfChanged(_view, "fill", fill);
    setIfChanged(_view, "dimmed", dimmed);
}

bool LayoutButtonNode::applyTint(const QColor &colour) {
    // The base class tints the content, and its result is what the caller gets; recolouring the
    // background does not alter it.
    const bool children = LayoutNode::applyTint(colour);
    if (_view)
        _view->setProperty("fill", tinted(_view->property("fill").value<QColor>(), colour));
    return children;
}

QSizeF LayoutButtonNode::performLayout(const LayoutConstraints &constraints) {
    return LayoutNode::performLayout(constraints);
}

void LayoutButtonNode::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) {
    LayoutNode::geometryChange(newGeometry, oldGeometry);
    // Done here and not in performLayout(), so the background is fitted after each change of the
    // button's geometry, wherever it comes from.
    fill(_view);
}

// ---- showcase and switch ------------------------------------------------------------------------------

LayoutChoiceNode::LayoutChoiceNode(LayoutHost *host, LayoutValue item, Kind kind)
    : _host(host), _item(std::move(item)), _kind(kind) {}

// Makes the items of all cases at once and hides them, so that a switch later only changes which
// one is visible. It has to run before rebuild(), which looks the cases up and does not build
// them.
void LayoutChoiceNode::buildCases() {
    const LayoutValue cases = required(_item, "case");
    if (!cases.isMap())
        failComponent(QStringLiteral("case must be an object"));
    for (const auto &[key, value] : cases.map()) {
        // Entries that are not objects are passed over without an error, and their key then shows
        // nothing. Keys already built are kept, so a second call adds no duplicates.
        if (!value.isMap() || _built.contains(key))
            continue;
        LayoutNode *node = _host->buildItem(value);
        addLayoutChild(node);
        node->setVisible(false);
        _built.insert(key, node);
    }
}

// Makes the branches of a showcase when first needed and keeps them, so going back and forth does
// not build them again.
LayoutNode *LayoutChoiceNode::branch(const QString &key) {
    if (LayoutNode *built = _built.value(key))
        return built;
    LayoutValue item;
    if (const LayoutValue *given = _item.find(key)) {
        item = *given;
    } else if (key == QLatin1String("then")) {
        failComponent(QStringLiteral("a showcase needs its then item"));
    } else {
        // A missing else is allowed and becomes a bare container, so there is still a node to show
        // and lay out; a missing then is an error.
        item = LayoutValue(LayoutValue::Map{{QStringLiteral("type"), LayoutValue(QStringLiteral("container"))}});
    }
    LayoutNode *node = _host->buildItem(item);
    addLayoutChild(node);
    node->setVisible(false);
    _built.insert(key, node);
    return node;
}

// Makes one child visible and hides the others; null hides them all. Showing the same node again
// asks for no new layout.
void LayoutChoiceNode::show(LayoutNode *node) {
    if (node == _shown)
        return;
    for (LayoutNode *child : layoutChildren())
        child->setVisible(child == node);
    _shown = node;
    markNeedsLayout();
}

void LayoutChoiceNode::rebuild(LayoutReads &reads) {
    if (_kind == Kind::switchCase) {
        const LayoutValue expression = required(_item, "expression");
        if (!expression.isVariable())
            failComponent(QStringLiteral("the expression of a switch must be a reactive variable"));
        // A value without a case yields null from the lookup, so nothing is shown and the node
        // takes the least size.
        show(_built.value(expression.displayText(&reads)));
        return;
    }
    const LayoutValue statement = required(_item, "statement");
    // The list holds left side, operator and right side; entries after the third are ignored.
    if (!statement.isList() || statement.size() < 3)
        failComponent(QStringLiteral("statement must be a list of three"));
    const LayoutValue op = statement.at(1);
    const bool equalsOp = op.isText() && op.text() == QLatin1String("==");
    const bool differsOp = op.isText() && op.text() == QLatin1String("!=");
    // An unknown operator is not an error: neither branch is built or shown.
    if (!equalsOp && !differsOp) {
        show(nullptr);
        return;
    }
    const bool equal = LayoutReferences::layoutEquals(statement.at(0), statement.at(2), &reads);
    // Comparing the two flags covers both operators. Equal sides under == give true and true, so
    // then; equal sides under != give true and false, so else; different sides under != give false
    // and false, so then again.
    show(branch(equal == equalsOp ? QStringLiteral("then") : QStringLiteral("else")));
}

QSizeF LayoutChoiceNode::performLayout(const LayoutConstraints &constraints) {
    // Hidden children take no room: only the shown one is laid out, and its size becomes that of
    // the node.
    if (!_shown)
        return constraints.constrain(QSizeF(0, 0));
    const QSizeF size = _shown->layout(constraints);
    place(_shown, 0, 0);
    return size;
}

// ---- card wall ----------------------------------------------------------------------------------------------

LayoutCardWallNode::LayoutCardWallNode(LayoutHost *host) {
    _view = host->views()->create(QStringLiteral("LayoutCardWall"), this,
                                  {{QStringLiteral("focusColor"), host->focusColour()}});
    if (_view) {
        LayoutHost *h = host;
        // The closure keeps a plain pointer to the host, which must therefore outlive this node.
        _record = [h] { h->showInstantRecordDialog(); };
        connect(_view, SIGNAL(record()), this, SLOT(onRecord()));
    }
}

void LayoutCardWallNode::onRecord() {
    if (_record)
        _record();
}

QSizeF LayoutCardWallNode::performLayout(const LayoutConstraints &constraints) {
    // Each side is at most 366 before the constraints apply, and a side without limit takes 366 in
    // full. A width limited to 200 with a free height gives 200 by 366, so the wall need not be
    // square.
    const QSizeF size = constraints.constrain(QSizeF(std::min(366.0, constraints.hasBoundedWidth() ? constraints.maxWidth : 366.0),
                                                     std::min(366.0, constraints.hasBoundedHeight() ? constraints.maxHeight : 366.0)));
    if (_view) {
        _view->setPosition(QPointF(0, 0));
        _view->setSize(size);
    }
    return size;
}
