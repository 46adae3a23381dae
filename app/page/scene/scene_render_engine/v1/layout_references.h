#pragma once

#include <QList>
#include <QSizeF>
#include <QStringList>
#include <optional>

#include "layout_value.h"

class LayoutHost;
class LayoutReads;
class LayoutVariable;

// The reference language of layout themes: lists [group, name, args...]
// written where a value stands, replaced by their value when an item is
// built. Most give a value fixed at that moment; ["timer", ...],
// ["system", ...] and ["motto"] give a reactive variable that the views
// follow.
class LayoutReferences {
public:
    explicit LayoutReferences(const LayoutHost &host) : _host(host) {}

    // Keys whose values the walk leaves alone (the nested items are
    // resolved when they are built).
    static const QStringList &reservedKeys();

    // Resolves every reference inside `node` (an object or a list) in place,
    // then turns the texts under keys naming a colour ("color", "tint") into
    // colours and those under keys naming an alignment into alignments.
    // Returns the reactive variables met on the way, in order (repeats
    // kept). Throws LayoutError for a reference of the wrong form.
    QList<LayoutVariable *> processDynamicVar(LayoutValue &node) const;

    // The value of one reference; none when `value` is not a list naming a
    // reference (it then stays as it is). Throws LayoutError.
    std::optional<LayoutValue> getFormattedVar(const LayoutValue &value) const;

    // The screen size of x: x * ((x*H/100 + x*W/100 + P*W/H) / 2.08) / 100.
    static double screenSizeOf(double x, const QSizeF &screen, double pixelRatio);
    // Equality of the "equals" tool and the showcase item: a reactive left
    // side equals a plain right side of the same kind with its current
    // value, or a reactive right side with the same current value; plain
    // values compare numbers by value and texts by content; lists and maps
    // never compare equal.
    static bool layoutEquals(const LayoutValue &left, const LayoutValue &right, LayoutReads *reads = nullptr);
    // WCAG relative luminance of an sRGB colour.
    static double relativeLuminance(const QColor &colour);

private:
    void walk(LayoutValue &node, QList<LayoutVariable *> &met, int depth) const;
    LayoutValue resolved(const LayoutValue &value) const;
    LayoutValue reference(const LayoutValue &list) const;
    LayoutValue tools(const LayoutValue &list) const;

    const LayoutHost &_host;
};
