#pragma once

#include <QString>
#include <functional>

#include "layout_value.h"

class LayoutHost;
class LayoutNode;
class LayoutReferences;
class LayoutRootNode;

// Builds the view of one layout item (`getItemWidget`): merges the theme's
// defaults for its type, resolves its references, builds the view of its
// type, wraps it with the common properties in their fixed order and wires
// its gestures. One builder serves one render: it counts the items and the
// nesting so that a hostile layout cannot exhaust the app.
class LayoutBuilder {
public:
    // Beyond these a render stops building (the items fail).
    static constexpr int kMaxItems = 2000;
    static constexpr int kMaxNesting = 40;

    LayoutBuilder(LayoutHost &host, const LayoutReferences &references, LayoutRootNode *root);

    // The view of `item`; throws LayoutError when it cannot be built.
    LayoutNode *getItemWidget(const LayoutValue &item);

    // The item with the theme's defaults for its type under its own
    // properties (objects merged one level deep). Throws LayoutError when an
    // object of the item meets something else in the defaults.
    static LayoutValue mergeDefaults(const LayoutValue &defaults, const LayoutValue &item);

    // The text shown for an item of a type the engine does not know.
    static QString fallbackText(const LayoutValue &type);

    int builtItems() const { return _items; }

    // Renders made in turns: before each child of a row, column or stack
    // after its first, `yield` says whether the turn is over; the children
    // left are then handed to `defer` (the list's view, the list, the first
    // child not made and the list's nesting) and made later by
    // continueChildren, in order. A list is never left unfinished where the
    // finished item could differ for it: under a tint or round corners
    // (wrapping them looks at everything inside), in the cases of a
    // showcase or switch, and in a reactive list (its error placeholder
    // hides what the list holds when it shows).
    std::function<bool()> yield;
    std::function<void(LayoutNode *list, const LayoutValue &children, int next, int depth)> defer;
    // Makes the children of `children` from `next` on into `list`, the
    // first of them at least, until `yield`; the index of the first child
    // not made. Throws LayoutError as getItemWidget.
    int continueChildren(LayoutNode *list, const LayoutValue &children, int next, int depth);

private:
    int makeChildren(LayoutNode *list, const LayoutValue &children, int from, bool mayYield);
    LayoutNode *build(const QString &type, LayoutValue &item, bool reactive);
    LayoutNode *wrap(LayoutNode *built, const QString &type, LayoutValue &item);
    LayoutNode *wrapSteps(LayoutNode *&view, const QString &type, LayoutValue &item);
    // Runs the first build of a view: a reactive view that fails shows the
    // error placeholder (and the error is reported); a plain view fails the
    // item.
    void firstBuild(LayoutNode *node, bool reactive);
    LayoutNode *child(const LayoutValue &item, const char *key, bool required);

    LayoutHost &_host;
    const LayoutReferences &_references;
    LayoutRootNode *_root;
    int _items = 0;
    int _depth = 0;
    // Items being built whose lists must be made whole.
    int _wholeLists = 0;
};
