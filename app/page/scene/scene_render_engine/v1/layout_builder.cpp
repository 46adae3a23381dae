/*
 * Turns a theme's layout description into a tree of LayoutNode views. getItemWidget is the
 * recursive entry: it merges the theme's defaults into an item, resolves its variables, has build
 * make the view for the item's type and has wrap put the shared properties around it. Children
 * come back in through child and makeChildren, and a long list may be left part-built for
 * continueChildren to finish. The item count, the nesting depth and the whole-list count are
 * shared by these calls. Bad input is thrown as an exception, and the functions holding an
 * unattached view delete it before passing the exception on.
 */
#include "layout_builder.h"

#include <QFileInfo>
#include <QQuickItem>
#include <cmath>

#include "layout_components.h"
#include "layout_host.h"
#include "layout_node.h"
#include "layout_references.h"
#include "layout_views.h"
#include "localization/better_localization.h"

namespace {

// The text goes into the exception as UTF-8, which is why the handlers below read what() with
// fromUtf8.
[[noreturn]] void failBuild(const QString &why) { throw LayoutError(why.toStdString()); }

// Counts one level of nesting for as long as it lives (when `counts`).
struct Nesting {
    // The destructor undoes the step on every way out, exceptions included, so a failed item
    // leaves the counter as it was. With `counts` false the counter is not touched at either end.
    explicit Nesting(int &depth, bool counts = true) : _depth(depth), _counts(counts) {
        if (_counts)
            ++_depth;
    }
    ~Nesting() {
        if (_counts)
            --_depth;
    }
    int &_depth;
    bool _counts;
};

// Any text other than the two names gives centre, so a misspelt gravity is no error.
LayoutFlexNode::Gravity gravityOf(const QString &text, const char *start, const char *end) {
    if (text == QLatin1String(start))
        return LayoutFlexNode::Gravity::start;
    if (text == QLatin1String(end))
        return LayoutFlexNode::Gravity::end;
    return LayoutFlexNode::Gravity::centre;
}

// Searches depth first and tests the item itself before its children. It sees the children
// attached so far, so a part-built list could give a wrong no.
bool subtreeHas(QQuickItem *item, const QStringList &kinds) {
    if (auto *node = qobject_cast<LayoutNode *>(item)) {
        if (kinds.contains(node->kindName()))
            return true;
        for (LayoutNode *child : node->layoutChildren())
            if (subtreeHas(child, kinds))
                return true;
    }
    return false;
}

} // namespace

LayoutBuilder::LayoutBuilder(LayoutHost &host, const LayoutReferences &references, LayoutRootNode *root)
    : _host(host), _references(references), _root(root) {}

QString LayoutBuilder::fallbackText(const LayoutValue &type) {
    return i18n(QStringLiteral("缺少该组件信息：")) + type.displayText() + QLatin1Char('\n') +
           i18n(QStringLiteral("请更新Tarvo版本"));
}

// The item wins over the defaults, and objects are merged one level deep. Defaults {"font":
// {"size": 12, "weight": 4}} with item {"font": {"size": 20}} give a font of size 20 and weight 4.
// An object nested further down replaces its default whole.
LayoutValue LayoutBuilder::mergeDefaults(const LayoutValue &defaults, const LayoutValue &item) {
    LayoutValue merged = defaults.isMap() ? defaults : LayoutValue(LayoutValue::Map{});
    for (const auto &[key, value] : item.map()) {
        if (value.isMap()) {
            const LayoutValue *base = merged.find(key);
            // The check works one way: an object over a plain default fails, while a plain value
            // over a default object simply replaces it.
            if (base && !base->isMap())
                failBuild(QStringLiteral("%1 is an object in the item but not in the theme's defaults").arg(key));
            // `base` points into `merged`, so the copy is taken before the insert below changes
            // that map.
            LayoutValue combined = base ? *base : LayoutValue(LayoutValue::Map{});
            for (const auto &[innerKey, innerValue] : value.map())
                combined.insert(innerKey, innerValue);
            merged.insert(key, std::move(combined));
        } else {
            merged.insert(key, value);
        }
    }
    return merged;
}

// The view returned has no owner yet: the caller attaches it to a parent or deletes it.
LayoutNode *LayoutBuilder::getItemWidget(const LayoutValue &item) {
    if (!item.isMap())
        failBuild(QStringLiteral("an item must be an object"));
    // The count runs on across nested items and continued lists and is not reset here, so the
    // limit holds for all that this builder makes. Exactly kMaxItems items pass and the next one
    // fails.
    if (++_items > kMaxItems)
        failBuild(QStringLiteral("the layout has more than %1 items").arg(kMaxItems));
    // Tested before this item adds its own level, so kMaxNesting levels are allowed. The limit
    // also bounds the recursion of this function.
    if (_depth >= kMaxNesting)
        failBuild(QStringLiteral("the layout nests items more than %1 deep").arg(kMaxNesting));
    Nesting nesting(_depth);

    const LayoutValue typeValue = item.value(u"type");
    // A type that is missing or is not text becomes an empty name, which no builder matches, so
    // the item ends as the fallback text.
    const QString type = typeValue.isText() ? typeValue.text() : QString();

    // The theme's defaults for the type; a theme without defaults, or
    // without an entry for the type, gives none.
    const LayoutValue defaults = _host.itemDefaults().value(type);
    if (!defaults.isNull() && !defaults.isMap())
        failBuild(QStringLiteral("the theme's defaults for %1 are not an object").arg(type));
    LayoutValue merged = mergeDefaults(defaults, item);
    // Done after the merge, so that variables named in the defaults are found as well. A result
    // with entries makes the view reactive.
    const QList<LayoutVariable *> reactive = _references.processDynamicVar(merged);
    const bool whole = type == QLatin1String("showcase") || type == QLatin1String("switch") ||
                       merged.contains(u"tint") || merged.contains(u"borderRadius");
    // Views under these items must have their children complete: wrap tints what is there and
    // searches the subtree for pictures to mask, once. The count stays raised until this item is
    // wrapped, which keeps every list below it from being deferred.
    Nesting wholeLists(_wholeLists, whole);

    LayoutNode *view = build(type, merged, !reactive.isEmpty());
    // Null means an unknown type and nothing else; a known type with bad content throws instead.
    // The fallback still goes through wrap, so it keeps the item's margin, size and gestures.
    if (!view) {
        // A type the engine does not know: a plain text saying so.
        LayoutValue fallback(LayoutValue::Map{{QStringLiteral("text"), LayoutValue(fallbackText(typeValue))}});
        view = new LayoutTextNode(&_host, fallback, 1);
        firstBuild(view, false);
    }
    return wrap(view, type, merged);
}

// Runs the first refresh. For a plain view an exception goes on to the caller, which drops the
// view. A reactive view stays in the tree: the failure is reported and shown as a placeholder on
// the node itself.
void LayoutBuilder::firstBuild(LayoutNode *node, bool reactive) {
    node->setReactive(reactive);
    if (!reactive) {
        node->refresh();
        return;
    }
    try {
        node->refresh();
    } catch (const std::exception &e) {
        LayoutRootNode::showPlaceholder(node, _host.views(), QString::fromUtf8(e.what()));
        _host.reportError(node->kindName(), QString::fromUtf8(e.what()));
    }
}

// Returns the index of the first child not made, which equals the list size when all are done.
// Starting at 4 with `yield` answering true at its second call, children 4 and 5 are made and 6 is
// returned.
int LayoutBuilder::makeChildren(LayoutNode *list, const LayoutValue &children, int from, bool mayYield) {
    const LayoutValue::List &all = children.list();
    int next = from;
    for (; next < int(all.size()); ++next) {
        // `next > from` comes first, so a call makes at least one child before it may stop.
        // Without that, a `yield` that keeps answering true would leave a continued list where it
        // was.
        if (next > from && mayYield && yield && yield())
            break;
        list->addLayoutChild(getItemWidget(all[size_t(next)]));
    }
    return next;
}

// Resumes a list at the index and depth that build handed to `defer`, and returns where to go on
// next time. On failure the depth is put back and the exception passed on; the list and the
// children already attached are left to the caller.
int LayoutBuilder::continueChildren(LayoutNode *list, const LayoutValue &children, int next, int depth) {
    // The children are nested as deep as where the list was left.
    const int outer = std::exchange(_depth, depth);
    try {
        const int made = makeChildren(list, children, next, true);
        _depth = outer;
        return made;
    } catch (...) {
        _depth = outer;
        throw;
    }
}

// A key set to null counts as missing: an error when the child is required, otherwise a null
// result.
LayoutNode *LayoutBuilder::child(const LayoutValue &item, const char *key, bool required) {
    const LayoutValue *value = item.find(QLatin1String(key));
    if (!value || value->isNull()) {
        if (required)
            failBuild(QStringLiteral("the key %1 is missing").arg(QLatin1String(key)));
        return nullptr;
    }
    return getItemWidget(*value);
}

// Makes the bare view for one type, or returns null when the type is unknown. Most types fall
// through to the shared first refresh at the end; positioned, cardWall and expanded return without
// one, and column, row and stack run their own once their children exist. A new node belongs to
// this function until it is returned, hence the delete in each catch block.
LayoutNode *LayoutBuilder::build(const QString &type, LayoutValue &item, bool reactive) {
    LayoutHost *host = &_host;
    // The builders, in the order the types are tested.
    if (type == QLatin1String("positioned")) {
        auto *node = new LayoutProxyNode(QStringLiteral("positioned"));
        try {
            LayoutNode::Edges edges;
            // An absent or null edge stays unset, which differs from 0. The edges are read once,
            // as this node gets no rebuilder.
            auto edge = [&](const char *key) -> std::optional<double> {
                const LayoutValue *v = item.find(QLatin1String(key));
                if (!v || v->isNull())
                    return std::nullopt;
                return LayoutRead::number(*v, nullptr, key);
            };
            edges.left = edge("left");
            edges.top = edge("top");
            edges.right = edge("right");
            edges.bottom = edge("bottom");
            node->positioned = edges;
            node->addLayoutChild(child(item, "child", true));
        } catch (...) {
            delete node;
            throw;
        }
        return node;
    }
    if (type == QLatin1String("column") || type == QLatin1String("row") || type == QLatin1String("stack")) {
        const LayoutValue children = item.value(u"children");
        if (!children.isList())
            failBuild(QStringLiteral("children must be a list"));
        LayoutNode *node = nullptr;
        if (type == QLatin1String("stack")) {
            auto *stack = new LayoutStackNode();
            // The item is captured by value because the rebuilder is kept on the node and can run
            // after this call has ended.
            stack->rebuilder = [item](LayoutNode *self, LayoutReads &reads) {
                const LayoutValue *a = item.find(u"alignment");
                static_cast<LayoutStackNode *>(self)->alignment =
                    a ? LayoutRead::alignment(a->current(&reads), "alignment") : LayoutAlignment{-1, -1};
                self->markNeedsLayout();
            };
            node = stack;
        } else {
            const bool row = type == QLatin1String("row");
            auto *flex = new LayoutFlexNode(row ? Qt::Horizontal : Qt::Vertical);
            flex->rebuilder = [item, row](LayoutNode *self, LayoutReads &reads) {
                auto *f = static_cast<LayoutFlexNode *>(self);
                const QString h = item.value(u"horizontalGravity").current(&reads).displayText();
                const QString v = item.value(u"verticalGravity").current(&reads).displayText();
                const auto horizontal = gravityOf(h, "left", "right");
                const auto vertical = gravityOf(v, "top", "bottom");
                // The two keys name screen directions, so their roles swap with the axis:
                // horizontalGravity "right" puts a row's main axis at its end, but a column's
                // cross axis.
                f->mainGravity = row ? horizontal : vertical;
                f->crossGravity = row ? vertical : horizontal;
                self->markNeedsLayout();
            };
            node = flex;
        }
        try {
            // The children are built once, before the choice between a
            // reactive and a plain view.
            const bool mayDefer = defer && !reactive && _wholeLists == 0;
            // A list may stop early only if someone can finish it (`defer` is set), the view is
            // plain, and no item above needs its lists whole. Otherwise all children are made
            // here.
            const int made = makeChildren(node, children, 0, mayDefer);
            firstBuild(node, reactive);
            // Comes after the first refresh, so a list whose refresh throws is deleted without
            // having been handed to `defer`. The depth goes along because _depth will have changed
            // by the time the list is resumed.
            if (made < int(children.list().size()))
                defer(node, children, made, _depth);
        } catch (...) {
            delete node;
            throw;
        }
        return node;
    }

    LayoutNode *node = nullptr;
    bool nodeReactive = reactive;
    if (type == QLatin1String("text")) {
        double factor = 1;
        if (const LayoutValue *transform = item.find(u"transform")) {
            if (!transform->isList() || transform->size() < 2)
                failBuild(QStringLiteral("transform must name two units"));
            const QString from = transform->at(0).displayText();
            const QString to = transform->at(1).displayText();
            // Conversion goes through seconds, and a unit not named here counts as seconds. From
            // "minute" to "hour" the factor is 60, then 60 / 3600, so 90 minutes become 1.5 hours.
            factor = from == QLatin1String("millisecond") ? 0.001
                     : from == QLatin1String("minute")    ? 60
                     : from == QLatin1String("hour")      ? 3600
                                                          : 1;
            if (to == QLatin1String("millisecond"))
                factor = factor * 1000;
            else if (to == QLatin1String("minute"))
                factor = factor / 60;
            else if (to == QLatin1String("hour"))
                factor = factor / 3600;
        }
        node = new LayoutTextNode(host, item, factor);
    } else if (type == QLatin1String("circleProgressBar")) {
        node = new LayoutRingNode(host, item);
        // Set even when the item has no variables, so a failing first refresh shows a placeholder
        // instead of failing the item. The switch and flipText branches do the same.
        nodeReactive = true;
    } else if (type == QLatin1String("progressBar")) {
        node = new LayoutProgressBarNode(host, item);
    } else if (type == QLatin1String("button")) {
        auto *button = new LayoutButtonNode(host, item);
        try {
            button->addLayoutChild(child(item, "child", true));
        } catch (...) {
            delete button;
            throw;
        }
        node = button;
    } else if (type == QLatin1String("icon")) {
        node = new LayoutIconNode(host, item);
    } else if (type == QLatin1String("container")) {
        auto *box = new LayoutBoxNode(host->views());
        box->setKindName(QStringLiteral("container"));
        box->rebuilder = [item](LayoutNode *self, LayoutReads &reads) {
            Q_UNUSED(reads)
            auto *b = static_cast<LayoutBoxNode *>(self);
            const LayoutValue gradient = item.value(u"gradient");
            // A gradient takes precedence: when one is given, "color" is not read. With neither,
            // the box gets no fill.
            if (!gradient.isNull()) {
                if (!gradient.isMap())
                    failBuild(QStringLiteral("gradient must be an object"));
                b->setGradient(LayoutRead::colour(gradient.value(u"beginColor"), "beginColor"),
                               LayoutRead::alignment(gradient.value(u"beginAlignment"), "beginAlignment"),
                               LayoutRead::colour(gradient.value(u"endColor"), "endColor"),
                               LayoutRead::alignment(gradient.value(u"endAlignment"), "endAlignment"));
            } else if (const LayoutValue *colour = item.find(u"color")) {
                b->setFill(LayoutRead::colour(*colour, "color"));
            }
        };
        try {
            box->addLayoutChild(child(item, "child", false));
        } catch (...) {
            delete box;
            throw;
        }
        node = box;
    } else if (type == QLatin1String("opacity")) {
        auto *proxy = new LayoutProxyNode(QStringLiteral("opacity"));
        proxy->rebuilder = [item](LayoutNode *self, LayoutReads &reads) {
            // An item without the opacity key is drawn fully transparent, since the value then is
            // 0.
            const LayoutValue *o = item.find(u"opacity");
            self->setOpacity(o ? std::clamp(LayoutRead::numeric(*o, &reads, "opacity"), 0.0, 1.0) : 0.0);
        };
        try {
            proxy->addLayoutChild(child(item, "child", true));
        } catch (...) {
            delete proxy;
            throw;
        }
        node = proxy;
    } else if (type == QLatin1String("showcase")) {
        const LayoutValue statement = item.value(u"statement");
        if (!statement.isList())
            failBuild(QStringLiteral("statement must be a list of three"));
        node = new LayoutChoiceNode(host, item, LayoutChoiceNode::Kind::showcase);
        // Only the first and third entries of the statement decide; variables elsewhere in the
        // item do not make a showcase reactive.
        nodeReactive = statement.at(0).isVariable() || statement.at(2).isVariable();
    } else if (type == QLatin1String("switch")) {
        auto *choice = new LayoutChoiceNode(host, item, LayoutChoiceNode::Kind::switchCase);
        try {
            // The cases are built outside the guarded first refresh, so a bad case fails the whole
            // item and does not become a placeholder.
            choice->buildCases();
        } catch (...) {
            delete choice;
            throw;
        }
        node = choice;
        nodeReactive = true;
    } else if (type == QLatin1String("image")) {
        const LayoutValue image = item.value(u"image");
        // The file is looked up once, at build time, and just for reactive items; a plain item
        // passes false whether or not its file exists.
        const bool missing = reactive && image.isText() && !QFileInfo::exists(image.text());
        node = new LayoutImageNode(host, item, missing);
    } else if (type == QLatin1String("flipText")) {
        node = new LayoutFlipNode(host, item);
        nodeReactive = true;
    } else if (type == QLatin1String("cardWall")) {
        return new LayoutCardWallNode(host);
    } else if (type == QLatin1String("expanded")) {
        auto *proxy = new LayoutProxyNode(QStringLiteral("expanded"));
        proxy->flex = 1;
        try {
            proxy->addLayoutChild(child(item, "child", true));
        } catch (...) {
            delete proxy;
            throw;
        }
        return proxy;
    } else {
        return nullptr;
    }
    try {
        // If a plain view fails here it is deleted with the children it has taken in; a reactive
        // one has already been turned into a placeholder.
        firstBuild(node, nodeReactive);
    } catch (...) {
        delete node;
        throw;
    }
    return node;
}

LayoutNode *LayoutBuilder::wrap(LayoutNode *built, const QString &type, LayoutValue &item) {
    // The outermost view so far owns everything inside it; a failure drops
    // it whole.
    LayoutNode *view = built;
    try {
        // `view` goes in by reference and is moved outwards step by step, so the catch block
        // deletes the outermost wrapper made so far and not just the view that came in.
        return wrapSteps(view, type, item);
    } catch (...) {
        delete view;
        throw;
    }
}

// Each step that applies puts a new node around the result of the steps before, so the order
// decides the look. Margin comes before the box of step 4, so a background colour fills the margin
// too, and a given width includes it. Changing the order changes how existing themes are drawn.
LayoutNode *LayoutBuilder::wrapSteps(LayoutNode *&view, const QString &type, LayoutValue &item) {
    LayoutViews *views = _host.views();
    const bool effects = LayoutViews::effectsAvailable();
    auto has = [&item](const char *key) { return item.contains(QLatin1String(key)); };
    auto around = [](LayoutNode *outer, LayoutNode *inner) {
        outer->addLayoutChild(inner);
        return outer;
    };

    // 1. margin
    if (has("margin")) {
        const LayoutValue margin = item.value(u"margin");
        if (!margin.isList() || margin.size() != 4)
            failBuild(QStringLiteral("margin must be a list of four numbers"));
        double m[4];
        for (int i = 0; i < 4; ++i)
            m[i] = LayoutRead::number(margin.at(i), nullptr, "margin");
        view = around(new LayoutPaddingNode(m[0], m[1], m[2], m[3]), view);
    }
    // 2. rotation: painted turned about the centre; the space taken stays.
    if (has("rotation")) {
        const double degrees = LayoutRead::number(item.value(u"rotation"), nullptr, "rotation");
        auto *proxy = new LayoutProxyNode(QStringLiteral("rotation"));
        // Whole turns are dropped and the sign is kept: 450 becomes 90 and -450 becomes -90. An
        // infinite or NaN angle gives 0.
        proxy->setRotation(std::isfinite(degrees) ? std::fmod(degrees, 360.0) : 0);
        view = around(proxy, view);
    }
    // 3. opacity
    if (has("opacity")) {
        const double opacity = LayoutRead::numeric(item.value(u"opacity"), nullptr, "opacity");
        auto *proxy = new LayoutProxyNode(QStringLiteral("opacity"));
        // The finite test has to come before the clamp, because std::clamp lets NaN through.
        proxy->setOpacity(std::clamp(std::isfinite(opacity) ? opacity : 0.0, 0.0, 1.0));
        view = around(proxy, view);
    }
    // 4. a box of the given size, filled with the background colour
    if (has("width") || has("height") || has("backgroundColor")) {
        auto *box = new LayoutBoxNode(views);
        box->setKindName(QStringLiteral("size"));
        // A side that is not given stays unset on the box. The fill set below is what step 9 later
        // rounds.
        if (has("width"))
            box->fixedWidth = LayoutRead::number(item.value(u"width"), nullptr, "width");
        if (has("height"))
            box->fixedHeight = LayoutRead::number(item.value(u"height"), nullptr, "height");
        if (has("backgroundColor"))
            box->setFill(LayoutRead::colour(item.value(u"backgroundColor"), "backgroundColor"));
        view = around(box, view);
    }
    // 5. tint: recoloured in place where every part can be, else with a
    // colour overlay (where the scene graph draws effects).
    if (has("tint")) {
        const QColor tint = LayoutRead::colour(item.value(u"tint"), "tint");
        // Tinting in place is tried first, with or without effects. The proxy goes around the view
        // before the overlay is made, because the overlay takes the proxy's first child as its
        // source.
        if (!view->applyTint(tint) && effects) {
            auto *proxy = new LayoutProxyNode(QStringLiteral("tint"));
            view = around(proxy, view);
            proxy->setOverlay(views->create(QStringLiteral("LayoutEffect"), proxy,
                                            {{QStringLiteral("kind"), 0},
                                             {QStringLiteral("tint"), tint},
                                             {QStringLiteral("source"), QVariant::fromValue<QObject *>(proxy->firstChild())}}));
        }
    }
    // 6. backgroundBlur: what lies behind, blurred, under the view.
    if (has("backgroundBlur")) {
        const double sigma = LayoutRead::numeric(item.value(u"backgroundBlur"), nullptr, "backgroundBlur");
        // A sigma of 0 adds no node. Other values are limited to 0 to 64, so a negative one blurs
        // nothing.
        if (sigma != 0) {
            auto *proxy = new LayoutProxyNode(QStringLiteral("backgroundBlur"));
            view = around(proxy, view);
            if (effects) {
                proxy->setUnderlay(views->create(QStringLiteral("LayoutBackdrop"), proxy,
                                                 {{QStringLiteral("sigma"), std::clamp(sigma, 0.0, 64.0)}}));
                // The root is told of the backdrop so that it knows which nodes have one; a
                // builder made without a root skips this.
                if (_root)
                    _root->addBackdrop(proxy);
            }
        }
    }
    // 7. blur: the view itself, blurred.
    if (has("blur")) {
        const double sigma = LayoutRead::numeric(item.value(u"blur"), nullptr, "blur");
        if (sigma != 0) {
            auto *proxy = new LayoutProxyNode(QStringLiteral("blur"));
            view = around(proxy, view);
            if (effects)
                proxy->setOverlay(views->create(QStringLiteral("LayoutEffect"), proxy,
                                                {{QStringLiteral("kind"), 1},
                                                 {QStringLiteral("sigma"), std::clamp(sigma, 0.0, 64.0)},
                                                 {QStringLiteral("source"), QVariant::fromValue<QObject *>(proxy->firstChild())}}));
        }
    }
    // 8. platform: an item for other platforms takes no space at all.
    if (has("platform")) {
        const LayoutValue platforms = item.value(u"platform");
        if (!platforms.isList())
            failBuild(QStringLiteral("platform must be a list"));
        bool here = false;
        for (const LayoutValue &p : platforms.list())
            here = here || (p.isText() && p.text() == QLatin1String("windows"));
        if (!here) {
            // Deletes the finished view with its wrappers and clears the reference, so that wrap's
            // catch block would not delete it twice if something below throws. The early return
            // also leaves out the radius and gesture steps.
            delete view;
            view = nullptr;
            auto *empty = new LayoutBoxNode(views);
            empty->setKindName(QStringLiteral("empty"));
            empty->fixedWidth = 0;
            empty->fixedHeight = 0;
            empty->expandWithoutChild = false;
            return empty;
        }
    }
    // 9. borderRadius: round corners on the fill and on the blurred
    // backdrop; pictures inside are masked as well.
    if (has("borderRadius")) {
        const double radius = std::clamp(LayoutRead::numeric(item.value(u"borderRadius"), nullptr, "borderRadius"),
                                         0.0, 100000.0);
        auto *proxy = new LayoutProxyNode(QStringLiteral("borderRadius"));
        view = around(proxy, view);
        // Walks inwards along first children. Proxies are passed through, their underlay rounded
        // on the way, and the first other node ends the walk, rounded if it is a decorated box.
        // With both backgroundBlur and backgroundColor, the blurred backdrop and then the size box
        // get the radius.
        for (LayoutNode *n = proxy->firstChild(); n; n = n->firstChild()) {
            if (auto *p = qobject_cast<LayoutProxyNode *>(n)) {
                if (p->underlay())
                    p->underlay()->setProperty("radius", radius);
                continue;
            }
            if (auto *box = qobject_cast<LayoutBoxNode *>(n))
                if (box->decoration())
                    box->setRadius(radius);
            break;
        }
        // The mask is added just where such content exists, since rounding the fill does not cut
        // what is drawn on top of it. Without effects the fallback is clipping, which in Qt Quick
        // cuts to the item's rectangle.
        if (subtreeHas(proxy, {QStringLiteral("image"), QStringLiteral("cardWall"), QStringLiteral("flipText")})) {
            if (effects)
                proxy->setOverlay(views->create(QStringLiteral("LayoutEffect"), proxy,
                                                {{QStringLiteral("kind"), 2},
                                                 {QStringLiteral("radius"), radius},
                                                 {QStringLiteral("source"), QVariant::fromValue<QObject *>(proxy->firstChild())}}));
            else
                proxy->setClip(true);
        }
    }
    // 10. gestures (a button wires its own)
    if (type != QLatin1String("button") && (has("onTap") || has("onLongPress") || has("onDoubleTap"))) {
        auto *proxy = new LayoutProxyNode(QStringLiteral("gesture"));
        view = around(proxy, view);
        auto *recognizer = new LayoutTapRecognizer(proxy);
        LayoutHost *host = &_host;
        // `item` is captured by reference, which is fine for a helper used at once, but the
        // function it returns outlives the item and so carries its own copy of the gesture. A
        // missing key gives an empty function.
        auto handler = [host, &item](const char *key) -> std::function<void()> {
            const LayoutValue *g = item.find(QLatin1String(key));
            if (!g)
                return {};
            const LayoutValue gesture = *g;
            return [host, gesture] {
                // The handler is called from a signal, and exceptions must not travel through Qt's
                // event loop, so they end here as a report.
                try {
                    host->runGesture(gesture);
                } catch (const std::exception &e) {
                    host->reportError(QStringLiteral("gesture"), QString::fromUtf8(e.what()));
                }
            };
        };
        recognizer->onTap = handler("onTap");
        recognizer->onLongPress = handler("onLongPress");
        recognizer->onDoubleTap = handler("onDoubleTap");
        // Made after the handlers are set, because hasLongPress is taken from whether onLongPress
        // holds a function.
        QQuickItem *area = views->create(QStringLiteral("LayoutTapArea"), proxy,
                                         {{QStringLiteral("hasLongPress"), bool(recognizer->onLongPress)}});
        if (area) {
            // The area is created by name and known here just as a QQuickItem, so its signals are
            // connected by their text signatures. These must match the view's signals exactly, or
            // the connection fails at run time.
            QObject::connect(area, SIGNAL(tapped(int)), recognizer, SLOT(tapped(int)));
            QObject::connect(area, SIGNAL(longPressed()), recognizer, SLOT(longPressed()));
            proxy->setOverlay(area);
        }
    }
    return view;
}
