/*
 * Drives the welcome page's ways out through the UiBridge route stack and one stored settings
 * flag. Skipping and quick login pop the route and then write the flag. A refusal only pops, so
 * the flag keeps its value.
 */
#include "welcome_page_model.h"

#include <QPointer>

#include "global.h"
#include "page/home/pages/scene_page_state.h"
#include "page/setting/welcome_page_state.h"
#include "utils/settings.h"
#include "utils/ui_bridge.h"

namespace {
void markShown() { Global::instance()->settings()->setValue(QStringLiteral("showV4WelcomePage"), QStringLiteral("true")); }
} // namespace

void WelcomePageModel::firstFrame() {
    // The answer may come after this object is destroyed; the QPointer is null then, so a late
    // refusal pops no other route.
    QPointer<WelcomePageModel> self(this);
    WelcomePageState::showAgreementDialog([] {},
                                          [self] {
                                              // Refused: the page goes, and comes back at the next start.
                                              if (self)
                                                  UiBridge::instance()->pop();
                                          });
    ScenePageState::loadDefaultFocusMode();
}

void WelcomePageModel::skip() {
    UiBridge::instance()->pop();
    markShown();
}

void WelcomePageModel::quickLogin() {
    // Popping first removes the welcome page; after the push, the same call would take away the
    // sign-in page.
    UiBridge::instance()->pop();
    markShown();
    UiBridge::instance()->push(QStringLiteral("/me/login"));
}

void WelcomePageModel::loginDone() { markShown(); }
