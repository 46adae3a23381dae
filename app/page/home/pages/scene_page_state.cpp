#include "scene_page_state.h"

#include "global.h"
#include "page/schedule/store/box_database_helper.h"
#include "page/scene/focus_together/focus_together_room.h"
#include "page/scene/scene_page/focus_theme_chooser.h"
#include "page/scene/scene_page/focus_theme_setting_dialog.h"
#include "localization/better_localization.h"
#include "utils/ui_bridge.h"

ScenePageState::ScenePageState(QObject *parent)
    : HomePageState(QStringLiteral("scene"), parent), _model(new ScenePageModel(this)) {
    connect(_model, &ScenePageModel::selectedSceneChanged, this, &ScenePageState::selectedSceneChanged);
    connect(_model, &ScenePageModel::selectedSceneColorChanged, this, &ScenePageState::sceneColorChanged);
    // The shell makes the page states as it starts, before it builds the
    // pages: the model's watch and first read start now, so that the read
    // runs while the pages are built and, for a store of usual size, the
    // focus home's first frame already has its modes. Without an open item
    // store the page's view starts it once shown.
    if (BoxDatabaseHelper::instance()->isOpen())
        _model->start();
}

void ScenePageState::refresh() {
    HomePageState::refresh();
    _model->refreshShown();
}

void ScenePageState::joinFocusTogether(const QString &code) {
    [](QString c) -> QCoro::Task<> {
        try {
            co_await FocusTogetherDialog::joinFocusTogether(std::move(c));
        } catch (const std::exception &e) {
            qWarning("joining the shared focus room failed: %s", e.what());
        }
    }(code);
}

void ScenePageState::showFocusTogetherDialog(const QString &code) { FocusTogetherDialog::showFocusTogetherDialog(code); }

QCoro::Task<QString> ScenePageState::showChooseFocusThemeDialog(QString selectedId, QString uuid) {
    co_return co_await FocusThemeChooser::showChooseFocusThemeDialog(std::move(selectedId), std::move(uuid));
}

QCoro::Task<> ScenePageState::showFocusThemeSettingDialog(QString uuid, QString themeId) {
    co_await FocusThemeSettingDialog::showFocusThemeSettingDialog(std::move(uuid), std::move(themeId));
}

void ScenePageState::quickFocus(const QString &kind, int minutes) { Global::startQuickFocus(kind, minutes); }

void ScenePageState::loadDefaultFocusMode() { ScenePageModel::loadDefaults(); }
