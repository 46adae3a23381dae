#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPointer>
#include <functional>
#include <optional>

#include "layout_node.h"
#include "utils/clock.h"

class LayoutHost;

// Reads of item values for the components. Each throws LayoutError when
// the value has the wrong form; a reactive variable gives its current value
// (recorded in `reads`).
namespace LayoutRead {
// A number (JSON number, or a variable holding one).
double number(const LayoutValue &value, LayoutReads *reads, const char *key);
// A number, or a text holding one.
double numeric(const LayoutValue &value, LayoutReads *reads, const char *key);
QColor colour(const LayoutValue &value, const char *key);
LayoutAlignment alignment(const LayoutValue &value, const char *key);
// The value as text (compared as text by the components).
QString text(const LayoutValue &value, LayoutReads *reads);
} // namespace LayoutRead

// Turns taps, double taps and long presses of a view into the layout's
// gestures: a tap waits for a possible second tap only while the item also
// has a double-tap action.
class LayoutTapRecognizer : public QObject {
    Q_OBJECT
public:
    static constexpr int kDoubleTapTimeoutMs = 300;

    explicit LayoutTapRecognizer(QObject *parent = nullptr) : QObject(parent) {}
    ~LayoutTapRecognizer() override;

    std::function<void()> onTap, onDoubleTap, onLongPress;

public Q_SLOTS:
    // A tap; `count` is the number of taps in a row so far (2 for the second
    // of a double tap).
    void tapped(int count);
    void longPressed();

private:
    Clock::Id _pending = 0;
};

// `text`: one text in one style, wrapping at the width it is given.
class LayoutTextNode : public LayoutNode {
    Q_OBJECT
public:
    LayoutTextNode(LayoutHost *host, LayoutValue item, double factor);
    QString kindName() const override { return QStringLiteral("text"); }
    QString shownText() const { return _shown; }
    QFont shownFont() const { return _font; }
    QColor shownColour() const;
    bool applyTint(const QColor &colour) override;
    QQuickItem *view() const { return _view; }
    // The font a text item (its references resolved) is shown in; throws
    // LayoutError for a style of the wrong form.
    static QFont fontOf(const LayoutHost *host, const LayoutValue &item, LayoutReads *reads);
    // The font `text` is shown in when its style asks for `font`. The shared
    // serif font (some 1.3 MiB of its file resident once loaded) backs only
    // texts that a theme fills later (the daily motto, empty until it
    // arrives and for good offline): an empty text shows no glyph, so its
    // line is measured in the body font, and the serif font is loaded when a
    // text in it is about to show.
    static QFont shownFontFor(QFont font, const QString &text);

protected:
    void rebuild(LayoutReads &reads) override;
    QSizeF performLayout(const LayoutConstraints &constraints) override;

private:
    void applyColour();
    LayoutHost *_host;
    LayoutValue _item;
    double _factor;
    QPointer<QQuickItem> _view;
    bool _viewTried = false;
    QString _shown;
    QFont _font;
    std::optional<QColor> _colour;
    std::optional<QColor> _tint;
    // The last measure: for the same text, font and width the size stays.
    double _measuredFor = -1;
    QSizeF _measured;
};

// `flipText`: the characters of a reactive text on flip cards.
class LayoutFlipNode : public LayoutNode {
    Q_OBJECT
public:
    LayoutFlipNode(LayoutHost *host, LayoutValue item);
    QString kindName() const override { return QStringLiteral("flipText"); }
    QString shownText() const { return _shown; }
    QQuickItem *view() const { return _view; }

protected:
    void rebuild(LayoutReads &reads) override;
    QSizeF performLayout(const LayoutConstraints &constraints) override;

private:
    // Hands the text to the view once it has its size.
    void showText();

    LayoutHost *_host;
    LayoutValue _item;
    QPointer<QQuickItem> _view;
    QString _shown;
    int _cards = 0;
    bool _laidOut = false;
};

// `image`: a picture file covering its box.
class LayoutImageNode : public LayoutNode {
    Q_OBJECT
public:
    LayoutImageNode(LayoutHost *host, LayoutValue item, bool missingFileShowsNothing);
    QString kindName() const override { return QStringLiteral("image"); }
    QString shownPath() const { return _path; }
    bool applyTint(const QColor &) override { return false; }
    QQuickItem *view() const { return _view; }

protected:
    void rebuild(LayoutReads &reads) override;
    QSizeF performLayout(const LayoutConstraints &constraints) override;

private:
    LayoutHost *_host;
    LayoutValue _item;
    bool _blank = false;
    QPointer<QQuickItem> _view;
    QString _path;
};

// `icon`: one symbol of an icon font in a square.
class LayoutIconNode : public LayoutNode {
    Q_OBJECT
public:
    LayoutIconNode(LayoutHost *host, LayoutValue item);
    QString kindName() const override { return QStringLiteral("icon"); }
    bool applyTint(const QColor &colour) override;
    QQuickItem *view() const { return _view; }
    // The font a text item (its references resolved) is shown in; throws
    // LayoutError for a style of the wrong form.
    static QFont fontOf(const LayoutHost *host, const LayoutValue &item, LayoutReads *reads);

protected:
    void rebuild(LayoutReads &reads) override;
    QSizeF performLayout(const LayoutConstraints &constraints) override;

private:
    void applyColour();
    LayoutHost *_host;
    LayoutValue _item;
    QPointer<QQuickItem> _view;
    bool _viewTried = false;
    double _size = 24;
    QColor _colour;
    std::optional<QColor> _tint;
};

// `progressBar`: a horizontal bar filled by value / maxValue.
class LayoutProgressBarNode : public LayoutNode {
    Q_OBJECT
public:
    LayoutProgressBarNode(LayoutHost *host, LayoutValue item);
    QString kindName() const override { return QStringLiteral("progressBar"); }
    // The share of the bar that is filled, in whole percent.
    int filledPercent() const { return _percent; }
    bool applyTint(const QColor &colour) override;
    QQuickItem *view() const { return _view; }

protected:
    void rebuild(LayoutReads &reads) override;
    QSizeF performLayout(const LayoutConstraints &constraints) override;

private:
    LayoutHost *_host;
    LayoutValue _item;
    QPointer<QQuickItem> _view;
    int _percent = -1;
    std::optional<double> _width;
    double _thickness = 4;
    std::optional<QColor> _tint;
};

// `circleProgressBar`: a ring with an arc of value / maxValue.
class LayoutRingNode : public LayoutNode {
    Q_OBJECT
public:
    LayoutRingNode(LayoutHost *host, LayoutValue item);
    QString kindName() const override { return QStringLiteral("circleProgressBar"); }
    double progress() const { return _progress; }
    // The animation time this ring keeps for its changes (ms).
    int duration() const { return _duration; }
    bool applyTint(const QColor &colour) override;
    QQuickItem *view() const { return _view; }

protected:
    void rebuild(LayoutReads &reads) override;
    QSizeF performLayout(const LayoutConstraints &constraints) override;

private:
    LayoutHost *_host;
    LayoutValue _item;
    QPointer<QQuickItem> _view;
    double _progress = -1;
    int _duration = 0;
    std::optional<double> _size;
    std::optional<QColor> _tint;
};

// `button`: its child on a rounded fill, dimmed while `status` is
// "false", with press feedback and its own gestures.
class LayoutButtonNode : public LayoutNode {
    Q_OBJECT
public:
    LayoutButtonNode(LayoutHost *host, LayoutValue item);
    QString kindName() const override { return QStringLiteral("button"); }
    bool isDimmed() const;
    QQuickItem *view() const { return _view; }
    LayoutTapRecognizer *recognizer() const { return _recognizer; }
    bool applyTint(const QColor &colour) override;

protected:
    void rebuild(LayoutReads &reads) override;
    QSizeF performLayout(const LayoutConstraints &constraints) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private Q_SLOTS:
    void followViewOpacity();

private:
    LayoutHost *_host;
    LayoutValue _item;
    QPointer<QQuickItem> _view;
    LayoutTapRecognizer *_recognizer;
};

// `showcase` and `switch`: one of several nested items.
class LayoutChoiceNode : public LayoutNode {
    Q_OBJECT
public:
    enum class Kind { showcase, switchCase };
    LayoutChoiceNode(LayoutHost *host, LayoutValue item, Kind kind);
    QString kindName() const override {
        return _kind == Kind::showcase ? QStringLiteral("showcase") : QStringLiteral("switch");
    }
    // The item shown now (nullptr: an empty box).
    LayoutNode *shown() const { return _shown; }
    // `switch`: builds every case that is an item, once.
    void buildCases();

protected:
    void rebuild(LayoutReads &reads) override;
    QSizeF performLayout(const LayoutConstraints &constraints) override;

private:
    void show(LayoutNode *node);
    LayoutNode *branch(const QString &key);

    LayoutHost *_host;
    LayoutValue _item;
    Kind _kind;
    QHash<QString, LayoutNode *> _built;
    QPointer<LayoutNode> _shown;
};

// `cardWall`: three of the app's cards in a column that scrolls.
class LayoutCardWallNode : public LayoutNode {
    Q_OBJECT
public:
    explicit LayoutCardWallNode(LayoutHost *host);
    QString kindName() const override { return QStringLiteral("cardWall"); }
    bool applyTint(const QColor &) override { return false; }

protected:
    QSizeF performLayout(const LayoutConstraints &constraints) override;

private Q_SLOTS:
    void onRecord();

private:
    QPointer<QQuickItem> _view;
    std::function<void()> _record;
};
