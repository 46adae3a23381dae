/*
 * Hands out the installed push sender, or a fallback that does nothing, so callers need no null
 * check.
 */
#include "box_reminder_pusher.h"

namespace {
// Whoever installs a pusher must reset this before deleting it, as the destructor does not.
BoxReminderPusher *g_pusher = nullptr;
}

BoxReminderPusher::~BoxReminderPusher() = default;

BoxReminderPusher *BoxReminderPusher::instance() {
    static BoxReminderPusher silent;
    return g_pusher ? g_pusher : &silent;
}

void BoxReminderPusher::setInstance(BoxReminderPusher *pusher) { g_pusher = pusher; }

void BoxReminderPusher::schedule(qint64, const QString &, const QString &, const QString &) {}

void BoxReminderPusher::cancel(const QString &) {}
