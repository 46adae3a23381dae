#include "app_link_actions.h"

#include "focus_state.h"
#include "global.h"
#include "pages/scene_page_state.h"

namespace {

// The app's own actions. Items come from the item store once it is part of
// the app; until then no uuid names a stored item.
class AppActions : public AppLinkActions {
public:
    bool isFocusing() const override {
        return FocusState::instance()->isFocusing() || Global::instance()->isFocusing();
    }
    void joinFocusTogether(const QString &code) override { ScenePageState::joinFocusTogether(code); }
    std::optional<Item> findItem(const QString &) const override { return std::nullopt; }
    void openItem(const Item &) override {}
    void setTodoStatus(const Item &, bool) override {}
};

} // namespace

AppLinkActions *AppLinkActions::app() {
    static AppActions actions;
    return &actions;
}
