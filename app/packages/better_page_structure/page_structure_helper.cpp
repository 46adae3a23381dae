/*
 * Adds up the page frame's margins from independent flags and passes the handler question on to
 * InteractFeedback. Each flag adds its own share: bar, top spacing and a safe-area inset of 20
 * give 48 + 8 + 20 = 76.
 */
#include "page_structure_helper.h"

#include "back_button_type.h"
#include "widget/interact_feedback.h"

qreal PageStructureHelper::bodyTopMargin(bool showActionBar, bool useTopSpacing, bool useSafeArea, qreal frameTop) {
    return (showActionBar ? kActionBarHeight : 0) + (useTopSpacing ? kTopSpacing : 0) + (useSafeArea ? frameTop : 0);
}

qreal PageStructureHelper::titleRowTopMargin(bool useTopSpacing, bool useSafeArea, qreal frameTop) {
    return (useSafeArea ? frameTop : 0) + (useTopSpacing ? kTopSpacing : 0);
}

qreal PageStructureHelper::backButtonLeftMargin(int type) { return type == BackButtonType::Back ? 16 : 24; }

bool PageStructureHelper::hasHandler(QObject *object, const QString &name) {
    return InteractFeedback::hasHandler(object, name);
}
