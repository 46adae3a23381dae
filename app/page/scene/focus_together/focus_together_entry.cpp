/*
 * Backs the entry card of focus together: joining and creating first pass the sign-in check, then
 * open a sheet or hand over to the room dialog. The join sheet gathers the code in a state object
 * that lives until the sheet closes.
 */
#include "focus_together_entry.h"

#include "focus_together_log.h"
#include "focus_together_room.h"
#include "global.h"
#include "localization/better_localization.h"
#include "page/box/box_dialog/box_sheet.h"
#include "page/home/pages/scene_page_state.h"
#include "page/me/account_manager.h"
#include "utils/dialog_helper.h"
#include "utils/qml_component.h"
#include "utils/ui_bridge.h"

void FocusTogetherJoinState::setCode(const QString &code) {
    const QString upper = code.toUpper();
    // Compared after capitalising, so retyping "ab" over "AB" emits nothing.
    if (upper == _code)
        return;
    _code = upper;
    Q_EMIT codeChanged();
}

// True means the caller must stop; a missing account manager counts as signed out.
bool FocusTogetherEntry::requireSignIn() {
    const AccountManager *account = Global::instance()->accountManager();
    if (account && account->isSignedIn())
        return false;
    UiBridge::instance()->push(QStringLiteral("/me/login"));
    return true;
}

void FocusTogetherEntry::join() {
    if (requireSignIn())
        return;
    auto *state = new FocusTogetherJoinState();
    BottomDialogOptions options;
    options.title = i18n(QStringLiteral("加入「一起专注」"));
    options.backButtonType = BackButtonType::Cancel;
    options.right2Text = i18n(QStringLiteral("加入"));
    options.bodyComponent = QmlComponent::url(QStringLiteral("Tarvo.FocusTogether"), QStringLiteral("FocusTogetherJoinBody"));
    // The event callback needs the id that open() returns only after the callback was built, so
    // both share an int that is filled in afterwards.
    auto id = std::make_shared<int>(0);
    *id = BoxSheet::open(
        options, state,
        [state, id](const QString &event) {
            if (event != QLatin1String("right2"))
                return;
            // The code is copied first, because closing the sheet leads to the callback that
            // releases the state.
            const QString code = state->code();
            BoxSheet::close(*id);
            ScenePageState::joinFocusTogether(code);
        },
        [state] { BoxSheet::releaseState(state); });
}

void FocusTogetherEntry::create() {
    if (requireSignIn())
        return;
    FocusTogetherDialog::createFocusTogether();
}

void FocusTogetherEntry::help() {
    BottomDialogOptions options;
    options.title = i18n(QStringLiteral("什么是「一起专注」"));
    options.backButtonType = BackButtonType::Done;
    options.bodyComponent = QmlComponent::url(QStringLiteral("Tarvo.FocusTogether"), QStringLiteral("FocusTogetherHelpBody"));
    DialogHelper::openBottomDialog(options);
}
