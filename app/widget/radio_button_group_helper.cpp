/*
 * Computes the next selection of a button group; the QVariantList form converts to integers and
 * back around the same rule.
 */
#include "radio_button_group_helper.h"

QList<int> RadioButtonGroupHelper::nextSelection(const QList<int> &selected, int index, bool isMultiSelect) {
    if (!isMultiSelect)
        return {index};
    QList<int> copy = selected;
    // With [2, 0] selected, tapping 0 gives [2] and tapping 1 gives [2, 0, 1].
    if (copy.contains(index))
        copy.removeAll(index);
    else
        copy.append(index);
    return copy;
}

QVariantList RadioButtonGroupHelper::next(const QVariantList &selected, int index, bool isMultiSelect) {
    QList<int> ints;
    for (const QVariant &v : selected)
        ints << v.toInt();
    QVariantList out;
    for (int i : nextSelection(ints, index, isMultiSelect))
        out << i;
    return out;
}
