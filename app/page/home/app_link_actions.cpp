#include "app_link_actions.h"

#include <QDebug>
#include <nlohmann/json.hpp>

#include "global.h"
#include "page/box/box_dialog/box_dialog.h"
#include "page/home/home_log.h"
#include "page/schedule/store/todo_status.h"
#include "page/schedule/store/box_data_tool.h"
#include "pages/scene_page_state.h"

namespace {

// The app's own actions: the focus state, the scene page and the item store.
class AppActions : public AppLinkActions {
public:
    bool isFocusing() const override { return Global::instance()->isFocusing(); }

    void joinFocusTogether(const QString &code) override { ScenePageState::joinFocusTogether(code); }

    std::optional<Item> findItem(const QString &uuid) const override {
        try {
            if (const std::optional<BoxData> item = BoxDataTool::get(uuid))
                return Item{item->uuid, item->type, item->data};
        } catch (const std::exception &e) {
            qCWarning(lcHome).noquote() << "app link: the item store cannot be read:" << e.what();
        }
        return std::nullopt;
    }

    // The item's first operation, or its info sheet when it has none.
    void openItem(const Item &link) override {
        std::optional<BoxData> item;
        try {
            item = BoxDataTool::get(link.uuid);
        } catch (const std::exception &e) {
            qCWarning(lcHome).noquote() << "app link: the item store cannot be read:" << e.what();
        }
        if (!item)
            return;
        BoxDataInfoRequest request;
        request.preferOpenBlockDirectly = true;
        [](QCoro::Task<BoxData> t) -> QCoro::Task<> { co_await std::move(t); }(BoxDialog::showBoxDataInfo(*item, request));
    }

    // Reads the stored todo again, sets its "status" and stores it (not
    // awaited); the change reaches the sync bridge like any edit.
    void setTodoStatus(const Item &link, bool done) override {
        [](QString uuid, bool done) -> QCoro::Task<> {
            try {
                co_await TodoStatus::store(uuid, done);
            } catch (const std::exception &e) {
                qCWarning(lcHome).noquote() << "app link: the todo cannot be changed:" << e.what();
            }
        }(link.uuid, done);
    }
};

} // namespace

AppLinkActions *AppLinkActions::app() {
    static AppActions actions;
    return &actions;
}
