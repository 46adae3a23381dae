#pragma once

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QQuickItem>
#include <QSizeF>
#include <functional>
#include <limits>
#include <optional>

#include "layout_value.h"
#include "layout_variable.h"

class LayoutRootNode;
class LayoutViews;

// The space a parent offers a child: a range of widths and of heights (the
// maximum may be unbounded). A child picks its size inside the range.
struct LayoutConstraints {
    static constexpr double unbounded = std::numeric_limits<double>::infinity();

    double minWidth = 0;
    double maxWidth = unbounded;
    double minHeight = 0;
    double maxHeight = unbounded;

    static LayoutConstraints loose(const QSizeF &size) { return {0, size.width(), 0, size.height()}; }
    static LayoutConstraints tight(const QSizeF &size) {
        return {size.width(), size.width(), size.height(), size.height()};
    }

    bool hasBoundedWidth() const { return maxWidth < unbounded; }
    bool hasBoundedHeight() const { return maxHeight < unbounded; }
    LayoutConstraints loosen() const { return {0, maxWidth, 0, maxHeight}; }
    // Less room on each side (never below 0).
    LayoutConstraints deflate(double left, double top, double right, double bottom) const;
    // A fixed width and/or height, kept inside this range.
    LayoutConstraints tighten(std::optional<double> width, std::optional<double> height) const;
    double constrainWidth(double width) const;
    double constrainHeight(double height) const;
    QSizeF constrain(const QSizeF &size) const { return {constrainWidth(size.width()), constrainHeight(size.height())}; }
    // The largest size inside the range; an unbounded side gives 0.
    QSizeF biggestBounded() const;
};

// A node of a drawn layout: a Qt Quick item that sizes itself inside the
// constraints its parent gives it and places its own children (the box
// layout that layouts describe). Visual pieces are small QML items kept as
// plain children below or above the layout children.
//
// A reactive node reads reactive variables in `rebuild()`; when one of
// them changes, the layout root runs `rebuild()` again before the next
// frame, so only the nodes that read a variable update on a tick.
class LayoutNode : public QQuickItem {
    Q_OBJECT
public:
    explicit LayoutNode(QQuickItem *parent = nullptr);
    ~LayoutNode() override;

    // Lays this node out in `constraints`, sets its size and returns it.
    QSizeF layout(const LayoutConstraints &constraints);
    const LayoutConstraints &lastConstraints() const { return _lastConstraints; }

    // The layout children, in paint order.
    const QList<LayoutNode *> &layoutChildren() const { return _children; }
    void addLayoutChild(LayoutNode *child);
    // Takes `child` out of the layout children (the caller deletes it).
    void removeLayoutChild(LayoutNode *child);
    LayoutNode *firstChild() const { return _children.isEmpty() ? nullptr : _children.first(); }

    // Parent data: the share of a row or column (expanded items) and the
    // edges inside a stack (positioned items).
    int flex = 0;
    struct Edges {
        std::optional<double> left, top, right, bottom;
    };
    std::optional<Edges> positioned;

    // Reactive nodes: `rebuild` reads the node's values (recording the
    // variables it reads) and updates its view. Errors propagate. Nodes
    // without a rebuild of their own run `rebuilder`.
    std::function<void(LayoutNode *, LayoutReads &)> rebuilder;
    bool isReactive() const { return _reactive; }
    void setReactive(bool reactive) { _reactive = reactive; }
    // Runs rebuild() and follows the variables it read from then on.
    void refresh();
    const QList<LayoutVariable *> &followed() const { return _followed; }
    // How often the node was built (its first build and each rebuild).
    int builds() const { return _builds; }

    // Recolours everything this node paints (source-in: the colour with the
    // painted alpha). False when some part cannot be recoloured directly
    // (pictures, effects); the caller then uses a colour overlay.
    virtual bool applyTint(const QColor &colour);

    // A plain view that takes the node's size (kept as a child item).
    void addFiller(QQuickItem *item);

    // Asks the root to lay everything out again before the next frame.
    void markNeedsLayout();
    LayoutRootNode *root() const;

    // A short name of the node's kind, for tests and error texts.
    virtual QString kindName() const { return QStringLiteral("node"); }

protected:
    // Sizes the node; the default passes the constraints to the one child,
    // or takes the smallest size without one.
    virtual QSizeF performLayout(const LayoutConstraints &constraints);
    virtual void rebuild(LayoutReads &reads) {
        if (rebuilder)
            rebuilder(this, reads);
    }
    // Positions a child (rounded to device pixels by the scene graph).
    static void place(QQuickItem *child, double x, double y) { child->setPosition(QPointF(x, y)); }
    // A visual child filling the node.
    void fill(QQuickItem *visual) const;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    friend class LayoutRootNode;
    void follow(const QList<LayoutVariable *> &variables);
    void unfollow();

    QList<LayoutNode *> _children;
    QList<QPointer<QQuickItem>> _fillers;
    QList<QMetaObject::Connection> _followConnections;
    QList<LayoutVariable *> _followed;
    LayoutConstraints _lastConstraints;
    bool _reactive = false;
    int _builds = 0;
    mutable QPointer<LayoutRootNode> _root;
};

// Padding around the child (`margin`).
class LayoutPaddingNode : public LayoutNode {
    Q_OBJECT
public:
    LayoutPaddingNode(double left, double top, double right, double bottom);
    QString kindName() const override { return QStringLiteral("margin"); }
    double left, top, right, bottom;

protected:
    QSizeF performLayout(const LayoutConstraints &constraints) override;
};

// A box: a fixed width and/or height around its child, or, without a
// child, as large as the space offered (nothing along an unbounded side).
// May paint a fill, a gradient, a border and round corners behind the child.
class LayoutBoxNode : public LayoutNode {
    Q_OBJECT
public:
    explicit LayoutBoxNode(LayoutViews *views);
    QString kindName() const override { return _kind; }
    void setKindName(const QString &kind) { _kind = kind; }

    std::optional<double> fixedWidth, fixedHeight;
    // Without a child: fill the space offered (a container), or take the
    // smallest size (an empty box).
    bool expandWithoutChild = true;

    // The painted decoration (created on first use).
    void setFill(const QColor &colour);
    void setGradient(const QColor &begin, const LayoutAlignment &from, const QColor &end, const LayoutAlignment &to);
    void setRadius(double radius);
    void setBorder(const QColor &colour, double width);
    QQuickItem *decoration() const { return _decoration; }
    bool applyTint(const QColor &colour) override;

protected:
    QSizeF performLayout(const LayoutConstraints &constraints) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    QQuickItem *ensureDecoration(const char *component);
    void placeGradient();
    LayoutViews *_views;
    QPointer<QQuickItem> _decoration;
    std::optional<std::pair<LayoutAlignment, LayoutAlignment>> _gradientEnds;
    QString _kind = QStringLiteral("box");
};

// A stack: children over one another; those that are not positioned are
// placed by `alignment`; the stack is as large as its largest such child
// and clips its children.
class LayoutStackNode : public LayoutNode {
    Q_OBJECT
public:
    LayoutStackNode();
    QString kindName() const override { return QStringLiteral("stack"); }
    LayoutAlignment alignment;
    // The items layer of the screen fills all of its space.
    bool expand = false;

protected:
    QSizeF performLayout(const LayoutConstraints &constraints) override;
};

// A row or a column: children side by side with no space between; the
// expanded children share what the others leave.
class LayoutFlexNode : public LayoutNode {
    Q_OBJECT
public:
    enum class Gravity { start, centre, end };
    explicit LayoutFlexNode(Qt::Orientation direction);
    QString kindName() const override {
        return _direction == Qt::Horizontal ? QStringLiteral("row") : QStringLiteral("column");
    }
    Qt::Orientation direction() const { return _direction; }
    Gravity mainGravity = Gravity::centre;
    Gravity crossGravity = Gravity::centre;

protected:
    QSizeF performLayout(const LayoutConstraints &constraints) override;

private:
    Qt::Orientation _direction;
};

// Passes layout through to its child: rotation, opacity, the gesture area,
// the expanded and positioned markers, and the effect wrappers.
class LayoutProxyNode : public LayoutNode {
    Q_OBJECT
public:
    explicit LayoutProxyNode(QString kind) : _kind(std::move(kind)) {}
    QString kindName() const override { return _kind; }
    bool applyTint(const QColor &colour) override;
    // A visual kept over the child (a gesture area, an effect) or under it
    // (a blurred backdrop).
    void setOverlay(QQuickItem *overlay);
    void setUnderlay(QQuickItem *underlay);
    QQuickItem *overlay() const { return _overlay; }
    QQuickItem *underlay() const { return _underlay; }

protected:
    QSizeF performLayout(const LayoutConstraints &constraints) override;

private:
    QString _kind;
    QPointer<QQuickItem> _overlay;
    QPointer<QQuickItem> _underlay;
};

// The items layer of the screen: lays out the top-level items as a stack
// that fills it, centred over one another, and runs the rebuilds of the
// reactive nodes whose variables changed. Work is done once per frame
// (polish); `flush()` does it at once.
class LayoutRootNode : public LayoutStackNode {
    Q_OBJECT
public:
    // Reports an error that arose while a view was rebuilt or laid out.
    using ErrorSink = std::function<void(const QString &where, const QString &error)>;

    LayoutRootNode(LayoutViews *views, ErrorSink errors);
    QString kindName() const override { return QStringLiteral("screen"); }

    void scheduleLayout();
    void scheduleRebuild(LayoutNode *node);
    // Runs the pending rebuilds and the layout now.
    void flush();
    // Rebuilds a node now; a failure shows the error placeholder in the
    // node's place and is reported (once per node).
    void refreshSafely(LayoutNode *node);
    void reportLayoutError(const QString &error);
    int layoutPasses() const { return _layoutPasses; }
    // Stops every node from following its variables (a screen on its way
    // out).
    void freeze();
    // Views that blur what lies behind them; told where their backdrop is
    // after each layout pass.
    void addBackdrop(LayoutProxyNode *node);
    // Shows the error placeholder in a node's place.
    static void showPlaceholder(LayoutNode *node, LayoutViews *views, const QString &error);

protected:
    void updatePolish() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void showErrorPlaceholder(LayoutNode *node, const QString &error);
    void placeBackdrops();

    LayoutViews *_views;
    ErrorSink _errors;
    QList<QPointer<LayoutNode>> _dirty;
    QList<QPointer<LayoutProxyNode>> _backdrops;
    QSet<LayoutNode *> _reported;
    QStringList _layoutErrors;
    QSet<QString> _reportedLayoutErrors;
    bool _needsLayout = true;
    bool _flushing = false;
    int _layoutPasses = 0;
};
