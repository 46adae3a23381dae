/*
 * Passes both callbacks on to AgreementDialog, sparing callers its header.
 */
#include "welcome_page_state.h"

#include "agreement_dialog.h"

void WelcomePageState::showAgreementDialog(std::function<void()> onAgree, std::function<void()> onRefuse) {
    AgreementDialog::show(std::move(onAgree), std::move(onRefuse));
}
