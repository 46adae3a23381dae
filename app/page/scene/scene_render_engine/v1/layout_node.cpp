/*
 * Sizes and places a tree of Qt Quick items. Constraints go down through layout(), sizes come back
 * up, and each parent then positions its children. Changes meet at the root: a changed variable
 * queues its node, a layout request sets a flag, and flush() runs the queued rebuilds first and
 * then one layout pass, since a rebuild can itself call for a new layout. Errors in rebuilds
 * become placeholders in the tree, while layout errors are gathered during the pass and reported
 * after it.
 */
#include "layout_node.h"

#include <QQuickWindow>
#include <algorithm>
#include <cmath>

#include "page/scene/scene_render_engine/themes_log.h"
#include "layout_views.h"

namespace {

// Sizes from a layout are kept finite and within a sane range, so hostile
// numbers never reach the scene graph.
constexpr double kLargest = 100000;

// NaN needs its own test, because std::min would hand it on. So NaN and -5 give 0, and infinity
// gives 100000.
double sane(double value) {
    if (std::isnan(value) || value < 0)
        return 0;
    return std::min(value, kLargest);
}

// The length along a row or column: the width for a row, the height for a column. crossOf() gives
// the other side.
double mainOf(const QSizeF &size, Qt::Orientation direction) {
    return direction == Qt::Horizontal ? size.width() : size.height();
}
double crossOf(const QSizeF &size, Qt::Orientation direction) {
    return direction == Qt::Horizontal ? size.height() : size.width();
}

} // namespace

// ---- constraints ------------------------------------------------------------------

LayoutConstraints LayoutConstraints::deflate(double left, double top, double right, double bottom) const {
    const double h = left + right;
    const double v = top + bottom;
    LayoutConstraints c;
    // Each minimum is cut first, so that the maximum can be held at or above it; an unbounded
    // maximum stays unbounded. With 10 on the left and right, a width range of 15 to 50 becomes 0
    // to 30.
    c.minWidth = std::max(0.0, minWidth - h);
    c.maxWidth = std::max(c.minWidth, maxWidth - h);
    c.minHeight = std::max(0.0, minHeight - v);
    c.maxHeight = std::max(c.minHeight, maxHeight - v);
    return c;
}

LayoutConstraints LayoutConstraints::tighten(std::optional<double> width, std::optional<double> height) const {
    LayoutConstraints c = *this;
    if (width) {
        // The range wins over the wish: a fixed 300 in a range of 0 to 200 becomes exactly 200. A
        // side without a value keeps its range.
        const double w = constrainWidth(sane(*width));
        c.minWidth = c.maxWidth = w;
    }
    if (height) {
        const double h = constrainHeight(sane(*height));
        c.minHeight = c.maxHeight = h;
    }
    return c;
}

double LayoutConstraints::constrainWidth(double width) const {
    // std::clamp needs its lower bound at or below the upper one, so the upper bound is raised
    // when the range is inverted; the minimum then wins.
    return std::clamp(sane(width), minWidth, std::max(minWidth, maxWidth));
}

double LayoutConstraints::constrainHeight(double height) const {
    return std::clamp(sane(height), minHeight, std::max(minHeight, maxHeight));
}

QSizeF LayoutConstraints::biggestBounded() const {
    // An unbounded side falls back to its minimum, which is 0 in a loose range.
    return {hasBoundedWidth() ? maxWidth : minWidth, hasBoundedHeight() ? maxHeight : minHeight};
}

// ---- node ------------------------------------------------------------------------------

LayoutNode::LayoutNode(QQuickItem *parent) : QQuickItem(parent) {}

// Cuts the connections while the node is still whole, so that a change signal cannot reach it
// halfway through destruction.
LayoutNode::~LayoutNode() {
    for (const auto &connection : std::as_const(_followConnections))
        disconnect(connection);
}

// The QObject parent owns the child and the item parent shows it. Unlike removeLayoutChild(), this
// requests no layout, so adding to a tree that is already laid out needs a markNeedsLayout()
// afterwards.
void LayoutNode::addLayoutChild(LayoutNode *child) {
    if (!child)
        return;
    child->setParent(this);
    child->setParentItem(this);
    _children.append(child);
}

void LayoutNode::removeLayoutChild(LayoutNode *child) {
    if (!child || !_children.removeOne(child))
        return;
    // With both parents cleared, this node no longer deletes the child.
    child->setParentItem(nullptr);
    child->setParent(nullptr);
    markNeedsLayout();
}

// performLayout() runs before setSize(), so inside it width() and height() still hold the previous
// size. Its answer is clamped to the constraints here, and a changed size then reaches
// geometryChange(), which resizes the fillers.
QSizeF LayoutNode::layout(const LayoutConstraints &constraints) {
    _lastConstraints = constraints;
    const QSizeF size = constraints.constrain(performLayout(constraints));
    setSize(size);
    return size;
}

QSizeF LayoutNode::performLayout(const LayoutConstraints &constraints) {
    // Lays out the first child alone; a node with several children needs a performLayout() of its
    // own.
    if (LayoutNode *child = firstChild()) {
        const QSizeF size = child->layout(constraints);
        place(child, 0, 0);
        return size;
    }
    return constraints.constrain(QSizeF(0, 0));
}

void LayoutNode::addFiller(QQuickItem *item) {
    _fillers.append(item);
    fill(item);
}

void LayoutNode::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Fillers sit at the node's own origin, so a mere move needs no work.
    if (newGeometry.size() != oldGeometry.size())
        for (const auto &filler : std::as_const(_fillers))
            fill(filler);
}

void LayoutNode::fill(QQuickItem *visual) const {
    if (visual) {
        visual->setPosition(QPointF(0, 0));
        visual->setSize(size());
    }
}

bool LayoutNode::applyTint(const QColor &colour) {
    bool all = true;
    // The child's call stands before the &&, so the remaining children are still tinted after one
    // has returned false.
    for (LayoutNode *child : std::as_const(_children))
        all = child->applyTint(colour) && all;
    return all;
}

// If rebuild() throws, follow() is not reached and the node keeps the variables of its last good
// build, so a later change of one of them starts another try. The failed try is counted in
// builds() all the same.
void LayoutNode::refresh() {
    ++_builds;
    LayoutReads reads;
    rebuild(reads);
    follow(reads.variables());
}

void LayoutNode::unfollow() {
    for (const auto &connection : std::as_const(_followConnections))
        disconnect(connection);
    _followConnections.clear();
    // Emptied as well, or a later refresh() that reads the same variables would return early in
    // follow() and never reconnect.
    _followed.clear();
    for (LayoutNode *child : std::as_const(_children))
        child->unfollow();
}

void LayoutNode::follow(const QList<LayoutVariable *> &variables) {
    // An unchanged list keeps its connections. The comparison includes the order, so the same
    // variables read in another order are connected anew.
    if (variables == _followed)
        return;
    for (const auto &connection : std::as_const(_followConnections))
        disconnect(connection);
    _followConnections.clear();
    _followed = variables;
    // The change does not rebuild the node here, it queues it at the root, so several changes
    // before a frame cost one rebuild. Passing this as the context ends the connection with the
    // node.
    for (LayoutVariable *variable : variables)
        _followConnections.append(connect(variable, &LayoutVariable::changed, this, [this] {
            if (LayoutRootNode *r = root())
                r->scheduleRebuild(this);
        }));
}

// Walks up the item parents, starting with the node itself so that the root finds itself, and
// remembers the answer. A miss is not remembered: a node asked before it is attached looks again
// next time.
LayoutRootNode *LayoutNode::root() const {
    if (_root)
        return _root;
    for (QQuickItem *item = const_cast<LayoutNode *>(this); item; item = item->parentItem())
        if (auto *r = qobject_cast<LayoutRootNode *>(item)) {
            _root = r;
            return r;
        }
    return nullptr;
}

// Without a root above it, the request is dropped; a new root starts with a layout pending, which
// covers nodes attached before its first pass.
void LayoutNode::markNeedsLayout() {
    if (LayoutRootNode *r = root())
        r->scheduleLayout();
}

// ---- padding --------------------------------------------------------------------------

LayoutPaddingNode::LayoutPaddingNode(double l, double t, double r, double b)
    : left(sane(l)), top(sane(t)), right(sane(r)), bottom(sane(b)) {}

// A child of 30 by 40 with 10 on each side makes 50 by 60. If the space is narrower than the
// padding, the child is offered a width of 0 and the sum is clamped to the range.
QSizeF LayoutPaddingNode::performLayout(const LayoutConstraints &constraints) {
    const QSizeF padding(left + right, top + bottom);
    LayoutNode *child = firstChild();
    if (!child)
        return constraints.constrain(padding);
    const QSizeF inner = child->layout(constraints.deflate(left, top, right, bottom));
    place(child, left, top);
    return constraints.constrain(inner + padding);
}

// ---- box ---------------------------------------------------------------------------------

LayoutBoxNode::LayoutBoxNode(LayoutViews *views) : _views(views) {}

// Holds one decoration at a time, with the component's name kept as its object name to tell
// whether it can be reused. Asking for another component deletes the current one with all that was
// set on it, so choose the fill or gradient before the radius and border.
QQuickItem *LayoutBoxNode::ensureDecoration(const char *component) {
    const QString name = QString::fromLatin1(component);
    if (_decoration && _decoration->objectName() == name)
        return _decoration;
    delete _decoration.data();
    _decoration = _views ? _views->create(name, this) : nullptr;
    if (_decoration) {
        _decoration->setObjectName(name);
        // Below the layout children, which have a z of 0 unless set otherwise.
        _decoration->setZ(-1);
        fill(_decoration);
    }
    return _decoration;
}

void LayoutBoxNode::setFill(const QColor &colour) {
    // Having gradient ends is what marks the decoration as a gradient for applyTint() and
    // geometryChange(), so a plain fill must clear them.
    _gradientEnds.reset();
    if (QQuickItem *d = ensureDecoration("LayoutRect"))
        d->setProperty("color", colour);
}

void LayoutBoxNode::setGradient(const QColor &begin, const LayoutAlignment &from, const QColor &end,
                                const LayoutAlignment &to) {
    QQuickItem *d = ensureDecoration("LayoutGradient");
    if (!d)
        return;
    d->setProperty("beginColor", begin);
    d->setProperty("endColor", end);
    // Kept as alignments, not points, so that the band can be worked out again for each new size.
    _gradientEnds = std::make_pair(from, to);
    placeGradient();
}

// Has no effect until a fill, gradient or border has created the decoration.
void LayoutBoxNode::setRadius(double radius) {
    if (_decoration)
        _decoration->setProperty("radius", sane(radius));
}

void LayoutBoxNode::setBorder(const QColor &colour, double width) {
    // Draws on whichever decoration is there and creates a plain rectangle when there is none, so
    // a border does not replace a gradient.
    if (QQuickItem *d = _decoration ? _decoration.data() : ensureDecoration("LayoutRect")) {
        d->setProperty("borderColor", colour);
        d->setProperty("borderWidth", sane(width));
    }
}

// Multiplies the tint's alpha by the alpha already painted: 0.5 on 0.5 gives 0.25. The result is
// written back to the decoration, so a second tint starts from the first one's alpha unless the
// colours are set again in between.
bool LayoutBoxNode::applyTint(const QColor &colour) {
    bool all = LayoutNode::applyTint(colour);
    if (_decoration) {
        if (_gradientEnds) {
            for (const char *key : {"beginColor", "endColor"}) {
                QColor c = colour;
                c.setAlphaF(colour.alphaF() * _decoration->property(key).value<QColor>().alphaF());
                _decoration->setProperty(key, c);
            }
        } else {
            QColor c = colour;
            c.setAlphaF(colour.alphaF() * _decoration->property("color").value<QColor>().alphaF());
            _decoration->setProperty("color", c);
            if (_decoration->property("borderWidth").toDouble() > 0) {
                QColor b = colour;
                b.setAlphaF(colour.alphaF() * _decoration->property("borderColor").value<QColor>().alphaF());
                _decoration->setProperty("borderColor", b);
            }
        }
    }
    return all;
}

QSizeF LayoutBoxNode::performLayout(const LayoutConstraints &constraints) {
    // From here on a fixed side has equal minimum and maximum, so the child is given exactly that
    // length.
    const LayoutConstraints inner = constraints.tighten(fixedWidth, fixedHeight);
    if (LayoutNode *child = firstChild()) {
        const QSizeF size = child->layout(inner);
        place(child, 0, 0);
        return inner.constrain(size);
    }
    // A childless container with a fixed width of 50, offered an unbounded height starting at 0,
    // becomes 50 by 0.
    return expandWithoutChild ? inner.biggestBounded() : inner.constrain(QSizeF(0, 0));
}

void LayoutBoxNode::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) {
    LayoutNode::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        fill(_decoration);
        // The band is stored in item units, not as fractions of the box, so it goes stale with
        // each new size.
        if (_gradientEnds)
            placeGradient();
    }
}

void LayoutBoxNode::placeGradient() {
    // A horizontal gradient band, turned so that its axis runs from the
    // begin point to the end point, and large enough to cover the box (the
    // decoration clips it). Beyond the two ends the end colours go on.
    if (!_decoration || !_gradientEnds)
        return;
    const double w = width(), h = height();
    const auto &[from, to] = *_gradientEnds;
    // Turns an alignment into a point of the box: -1 is the left or top edge, 0 the middle, 1 the
    // right or bottom edge.
    const QPointF p0((from.x + 1) / 2 * w, (from.y + 1) / 2 * h);
    const QPointF p1((to.x + 1) / 2 * w, (to.y + 1) / 2 * h);
    const QPointF d = p1 - p0;
    const double length = std::hypot(d.x(), d.y());
    // One more than the diagonal, so the band reaches past the box at both ends, and bandWidth
    // stays above 0 for the divisions below even in an empty box or when both points coincide.
    const double pad = std::hypot(w, h) + 1;
    const double bandWidth = length + 2 * pad;
    const QPointF middle = (p0 + p1) / 2;
    // The position is that of the unturned band, centred on the point midway between the two ends.
    _decoration->setProperty("bandX", middle.x() - bandWidth / 2);
    _decoration->setProperty("bandY", middle.y() - pad);
    _decoration->setProperty("bandWidth", bandWidth);
    _decoration->setProperty("bandHeight", 2 * pad);
    // Coinciding points give no direction, so the angle is then 0.
    _decoration->setProperty("bandRotation", length > 0 ? std::atan2(d.y(), d.x()) * 180 / M_PI : 0.0);
    // The stops mark where the two points fall along the band. In a box of 30 by 40, from the
    // middle of the left edge to that of the right: length 30, pad 51, band 132, so the stops are
    // 51/132 and 81/132.
    _decoration->setProperty("startStop", pad / bandWidth);
    _decoration->setProperty("endStop", (pad + length) / bandWidth);
}

// ---- stack ---------------------------------------------------------------------------

LayoutStackNode::LayoutStackNode() { setClip(true); }

// Works in two passes, because positioned children are placed against the final size, which the
// other children decide.
QSizeF LayoutStackNode::performLayout(const LayoutConstraints &constraints) {
    // Children may be smaller than the stack's own minimum; the alignment then places them in the
    // room left over.
    const LayoutConstraints inner = constraints.loosen();
    bool hasFlowing = false;
    double w = constraints.minWidth, h = constraints.minHeight;
    for (LayoutNode *child : layoutChildren()) {
        if (child->positioned)
            continue;
        hasFlowing = true;
        const QSizeF s = child->layout(inner);
        w = std::max(w, s.width());
        h = std::max(h, s.height());
    }
    QSizeF size;
    // With no child to take a size from, the stack fills the space offered, just as the expanding
    // screen layer does.
    if (expand || !hasFlowing)
        size = constraints.biggestBounded();
    else
        size = constraints.constrain(QSizeF(w, h));
    for (LayoutNode *child : layoutChildren()) {
        if (child->positioned) {
            const Edges &e = *child->positioned;
            LayoutConstraints c;
            // Two opposite edges fix the length: in a stack 200 wide, left 10 and right 30 leave
            // 160. With one edge or none the side stays unbounded and the child chooses its own
            // length.
            if (e.left && e.right)
                c.minWidth = c.maxWidth = std::max(0.0, size.width() - sane(*e.left) - sane(*e.right));
            if (e.top && e.bottom)
                c.minHeight = c.maxHeight = std::max(0.0, size.height() - sane(*e.top) - sane(*e.bottom));
            const QSizeF s = child->layout(c);
            // Left wins when both edges are given. Right alone counts from the far side: a child
            // 50 wide with right 10 in a stack of 200 lands at 140. With neither, the alignment
            // decides.
            const double x = e.left    ? *e.left
                             : e.right ? size.width() - *e.right - s.width()
                                       : (size.width() - s.width()) * (alignment.x + 1) / 2;
            const double y = e.top      ? *e.top
                             : e.bottom ? size.height() - *e.bottom - s.height()
                                        : (size.height() - s.height()) * (alignment.y + 1) / 2;
            // The edges enter the position as they were given, so an infinite or NaN result is
            // replaced by 0 before it reaches the item.
            place(child, std::isfinite(x) ? x : 0, std::isfinite(y) ? y : 0);
        } else {
            // The child's width and height are those that layout() set in the first pass.
            place(child, (size.width() - child->width()) * (alignment.x + 1) / 2,
                  (size.height() - child->height()) * (alignment.y + 1) / 2);
        }
    }
    return size;
}

// ---- row and column --------------------------------------------------------------------------

LayoutFlexNode::LayoutFlexNode(Qt::Orientation direction) : _direction(direction) {}

// Lays out the plain children first, then divides what they leave among the expanded ones, and
// places them all once both totals are known.
QSizeF LayoutFlexNode::performLayout(const LayoutConstraints &constraints) {
    const bool horizontal = _direction == Qt::Horizontal;
    const double maxMain = horizontal ? constraints.maxWidth : constraints.maxHeight;
    const double maxCross = horizontal ? constraints.maxHeight : constraints.maxWidth;
    // A share of an unbounded length has no meaning, so there expanded children are reported and
    // then laid out like plain ones.
    const bool canFlex = maxMain < LayoutConstraints::unbounded;
    // Translates main and cross lengths into widths and heights, so the rest works for both
    // directions. The cross minimum is 0: children are not stretched across.
    auto make = [horizontal](double minMain, double maxMainSize, double maxCrossSize) {
        return horizontal ? LayoutConstraints{minMain, maxMainSize, 0, maxCrossSize}
                          : LayoutConstraints{0, maxCrossSize, minMain, maxMainSize};
    };

    double allocated = 0, cross = 0;
    int totalFlex = 0;
    for (LayoutNode *child : layoutChildren()) {
        if (child->flex > 0 && canFlex) {
            totalFlex += child->flex;
            continue;
        }
        if (child->flex > 0)
            if (LayoutRootNode *r = root())
                r->reportLayoutError(QStringLiteral("an expanded item needs a row or column of limited length"));
        // Plain children are offered unlimited length, so together they can be longer than the row
        // or column itself.
        const QSizeF s = child->layout(make(0, LayoutConstraints::unbounded, maxCross));
        allocated += mainOf(s, _direction);
        cross = std::max(cross, crossOf(s, _direction));
    }
    if (totalFlex > 0) {
        // In a row of 300 where plain children take 100, flex 1 and flex 3 give a share of 200 / 4
        // = 50, so lengths of 50 and 150. If nothing is left, expanded children get 0.
        const double share = std::max(0.0, maxMain - allocated) / totalFlex;
        for (LayoutNode *child : layoutChildren()) {
            if (child->flex <= 0)
                continue;
            const double length = share * child->flex;
            // Equal minimum and maximum make the child take its share exactly, even if its content
            // is shorter.
            const QSizeF s = child->layout(make(length, length, maxCross));
            allocated += mainOf(s, _direction);
            cross = std::max(cross, crossOf(s, _direction));
        }
    }
    const double mainSize = horizontal ? constraints.constrainWidth(allocated) : constraints.constrainHeight(allocated);
    const double crossSize = horizontal ? constraints.constrainHeight(cross) : constraints.constrainWidth(cross);
    // Room is left over when a minimum makes the row or column longer than its children. If they
    // are too long instead, this is 0 and they run past the end.
    const double remaining = std::max(0.0, mainSize - allocated);
    // Gravity moves the group as a whole: with 40 left over, it begins at 0, 20 or 40.
    double position = mainGravity == Gravity::start ? 0 : mainGravity == Gravity::end ? remaining : remaining / 2;
    for (LayoutNode *child : layoutChildren()) {
        const QSizeF s = child->size();
        const double free = crossSize - crossOf(s, _direction);
        const double across = crossGravity == Gravity::start ? 0 : crossGravity == Gravity::end ? free : free / 2;
        if (horizontal)
            place(child, position, across);
        else
            place(child, across, position);
        position += mainOf(s, _direction);
    }
    return horizontal ? QSizeF(mainSize, crossSize) : QSizeF(crossSize, mainSize);
}

// ---- proxy -----------------------------------------------------------------------------------

bool LayoutProxyNode::applyTint(const QColor &colour) { return LayoutNode::applyTint(colour); }

// The z of 10 lifts it over the child, yet below the error placeholder at 100. Sizes set here are
// in this node's coordinates, so the item should already be its child. A former overlay is not
// deleted.
void LayoutProxyNode::setOverlay(QQuickItem *overlay) {
    _overlay = overlay;
    if (overlay) {
        overlay->setZ(10);
        fill(overlay);
    }
}

void LayoutProxyNode::setUnderlay(QQuickItem *underlay) {
    _underlay = underlay;
    if (underlay) {
        underlay->setZ(-10);
        fill(underlay);
    }
}

QSizeF LayoutProxyNode::performLayout(const LayoutConstraints &constraints) {
    // Rows and stacks read these markers from their direct children, so under another parent they
    // would be ignored silently. The error is reported and layout goes on without them.
    if ((flex > 0 && !qobject_cast<LayoutFlexNode *>(parentItem())) ||
        (positioned && !qobject_cast<LayoutStackNode *>(parentItem()))) {
        if (LayoutRootNode *r = root())
            r->reportLayoutError(flex > 0 ? QStringLiteral("an expanded item must be a direct child of a row or column")
                                          : QStringLiteral("a positioned item must be a direct child of a stack"));
    }
    const QSizeF size = LayoutNode::performLayout(constraints);
    // Visuals follow the new size at once (the node's size is set after).
    if (_overlay)
        _overlay->setSize(constraints.constrain(size));
    // Neither visual is a filler, so geometryChange() does not resize them; this pass does. The
    // clamp is the same one that layout() applies to the node, so both end up equal.
    if (_underlay)
        _underlay->setSize(constraints.constrain(size));
    return size;
}


// ---- root ---------------------------------------------------------------------------------------

LayoutRootNode::LayoutRootNode(LayoutViews *views, ErrorSink errors) : _views(views), _errors(std::move(errors)) {
    // Together with the loose constraints in flush(), this makes the root as large as its item.
    // Unlike a plain stack it does not clip, so items may paint past its edges.
    expand = true;
    alignment = LayoutAlignment{0, 0};
    setClip(false);
    setFlag(ItemHasContents, false);
}

// A rebuild inside flush() needs no polish(), as the layout step of that same flush comes after
// it.
void LayoutRootNode::scheduleLayout() {
    _needsLayout = true;
    if (!_flushing)
        polish();
}

void LayoutRootNode::scheduleRebuild(LayoutNode *node) {
    if (!node)
        return;
    // A node waits once, however many of its variables change.
    for (const auto &pending : std::as_const(_dirty))
        if (pending == node)
            return;
    _dirty.append(node);
    if (!_flushing)
        polish();
}

// Qt Quick calls this before the next frame for an item that asked for polish().
void LayoutRootNode::updatePolish() { flush(); }

void LayoutRootNode::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) {
    LayoutStackNode::geometryChange(newGeometry, oldGeometry);
    // A new size is laid out at once, so the items never show a frame at
    // the old one.
    if (newGeometry.size() != oldGeometry.size()) {
        _needsLayout = true;
        flush();
    }
}

void LayoutRootNode::flush() {
    // Rebuilds and layout run foreign code that can lead back here, for instance through a size
    // change; a nested call would start a second pass inside the first.
    if (_flushing)
        return;
    _flushing = true;
    // The queue is taken over whole, so a rebuild that queues a node does not alter the list being
    // walked. Nodes deleted while waiting have become null and are skipped.
    const QList<QPointer<LayoutNode>> dirty = std::exchange(_dirty, {});
    for (const auto &node : dirty)
        if (node)
            refreshSafely(node);
    if (_needsLayout) {
        // Cleared before the pass, so a request made during it is not wiped out.
        _needsLayout = false;
        ++_layoutPasses;
        // Calls performLayout() directly, not layout(), because the root's size comes from outside
        // and must not be set here.
        performLayout(LayoutConstraints::loose(size()));
        // Offsets can be measured once the items have their new places.
        placeBackdrops();
    }
    _flushing = false;
    // Reported after the flag is down, so an error sink that asks for a layout can still schedule
    // one.
    if (!_layoutErrors.isEmpty()) {
        const QStringList errors = std::exchange(_layoutErrors, {});
        for (const QString &error : errors) {
            // Each layout error is told once per drawn layout, not at every
            // pass.
            if (_reportedLayoutErrors.contains(error))
                continue;
            _reportedLayoutErrors.insert(error);
            if (_errors)
                _errors(QStringLiteral("layout"), error);
        }
    }
}

// Turns an exception from a rebuild into a placeholder, and takes the placeholder away again once
// a rebuild succeeds. Either way a layout follows, as the content may have a new size.
void LayoutRootNode::refreshSafely(LayoutNode *node) {
    try {
        node->refresh();
        if (QQuickItem *placeholder = node->findChild<QQuickItem *>(QStringLiteral("layoutErrorBox"),
                                                                     Qt::FindDirectChildrenOnly)) {
            // Deleted first, so that childItems() below no longer lists it.
            delete placeholder;
            for (QQuickItem *child : node->childItems())
                child->setVisible(true);
        }
    } catch (const std::exception &e) {
        showErrorPlaceholder(node, QString::fromUtf8(e.what()));
    }
    scheduleLayout();
}

void LayoutRootNode::showPlaceholder(LayoutNode *node, LayoutViews *views, const QString &error) {
    QQuickItem *placeholder =
        node->findChild<QQuickItem *>(QStringLiteral("layoutErrorBox"), Qt::FindDirectChildrenOnly);
    if (!placeholder) {
        // Hidden before the placeholder is created, which is a child item too and must stay
        // visible. A further failure finds the placeholder and changes its text alone.
        for (QQuickItem *child : node->childItems())
            child->setVisible(false);
        placeholder = views ? views->create(QStringLiteral("LayoutErrorBox"), node) : nullptr;
        if (placeholder) {
            placeholder->setObjectName(QStringLiteral("layoutErrorBox"));
            placeholder->setZ(100);
            // At least 24 on each side, so a node that failed before its first layout, with size
            // 0, still shows something.
            placeholder->setSize(QSizeF(std::max(node->width(), 24.0), std::max(node->height(), 24.0)));
        }
    }
    if (placeholder)
        placeholder->setProperty("text", error);
}

void LayoutRootNode::showErrorPlaceholder(LayoutNode *node, const QString &error) {
    showPlaceholder(node, _views, error);
    // A node failing on each change keeps its placeholder text current but reaches the error sink
    // once. The set uses the pointers as keys and does not follow them.
    if (!_reported.contains(node)) {
        _reported.insert(node);
        if (_errors)
            _errors(node->kindName(), error);
    }
}

void LayoutRootNode::freeze() {
    // Nodes already queued would otherwise still be rebuilt at the next polish, even though they
    // follow nothing any more.
    _dirty.clear();
    unfollow();
}

void LayoutRootNode::addBackdrop(LayoutProxyNode *node) { _backdrops.append(node); }

void LayoutRootNode::placeBackdrops() {
    // What lies behind a view: at each stack on the way up to the screen,
    // the children painted before the one that leads to the view.
    for (const auto &node : std::as_const(_backdrops)) {
        if (!node || !node->underlay())
            continue;
        QVariantList sources, offsets;
        QQuickItem *path = node;
        // Climbs from the view to the root, with path as the child of parent that leads back down
        // to the view.
        for (QQuickItem *parent = node->parentItem(); parent; path = parent, parent = parent->parentItem()) {
            if (qobject_cast<LayoutStackNode *>(parent)) {
                QVariantList levelSources, levelOffsets;
                for (QQuickItem *sibling : parent->childItems()) {
                    // The path and the siblings after it are not behind the view, so the level
                    // ends here.
                    if (sibling == path)
                        break;
                    // Leaves out plain visuals, such as decorations and placeholders, and whatever
                    // is hidden.
                    if (!qobject_cast<LayoutNode *>(sibling) || !sibling->isVisible())
                        continue;
                    levelSources.append(QVariant::fromValue<QObject *>(sibling));
                    // The sibling's origin as seen from the view: with the sibling at 0, 0 and the
                    // view at 40, 30 in the same stack, the offset is -40, -30.
                    levelOffsets.append(sibling->mapToItem(node, QPointF(0, 0)));
                }
                // Higher stacks lie further back, so their children go in front of those found so
                // far and the list runs from back to front.
                sources = levelSources + sources;
                offsets = levelOffsets + offsets;
            }
            // Tested after the level is gathered, so the screen's own top-level items are
            // included.
            if (parent == this)
                break;
        }
        // Both lists run in step: each offset belongs to the source at the same index.
        node->underlay()->setProperty("offsets", offsets);
        node->underlay()->setProperty("sources", sources);
    }
}

// Gathers the error for flush() to send after the pass; the same text from several nodes is kept
// once.
void LayoutRootNode::reportLayoutError(const QString &error) {
    if (!_layoutErrors.contains(error))
        _layoutErrors.append(error);
}
