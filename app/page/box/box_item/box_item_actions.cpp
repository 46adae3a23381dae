/*
 * Keeps the one pointer to the installed implementation and clears it when that same object is
 * destroyed.
 */
#include "box_item_actions.h"

namespace {
BoxItemActions *g_actions = nullptr;
}

BoxItemActions::~BoxItemActions() {
    if (g_actions == this)
        g_actions = nullptr;
}

BoxItemActions *BoxItemActions::instance() { return g_actions; }

void BoxItemActions::setInstance(BoxItemActions *actions) { g_actions = actions; }
