#pragma once

#include <functional>

// Operations of the welcome page that other pages use.
class WelcomePageState {
public:
    // The agreement dialog: `onAgree` or `onRefuse` runs after it has closed.
    static void showAgreementDialog(std::function<void()> onAgree, std::function<void()> onRefuse);
};
