#include "scene_page_state.h"

#include "global.h"
#include "page/scene/scene_page/focus_theme_chooser.h"
#include "page/scene/scene_page/focus_theme_setting_dialog.h"
#include "localization/better_localization.h"
#include "utils/ui_bridge.h"

ScenePageState::ScenePageState(QObject *parent)
    : HomePageState(QStringLiteral("scene"), parent), _model(new ScenePageModel(this)) {
    connect(_model, &ScenePageModel::selectedSceneChanged, this, &ScenePageState::selectedSceneChanged);
    connect(_model, &ScenePageModel::selectedSceneColorChanged, this, &ScenePageState::sceneColorChanged);
}

void ScenePageState::refresh() {
    HomePageState::refresh();
    _model->refresh();
}

void ScenePageState::joinFocusTogether(const QString &code) {
    if (code.size() != 6) {
        UiBridge::instance()->toast(i18n(QStringLiteral("邀请码格式错误")));
        return;
    }
    UiBridge::instance()->toast(i18n(QStringLiteral("加入中...")));
    if (auto *scene = qobject_cast<ScenePageState *>(HomePageState::of(QStringLiteral("scene"))))
        Q_EMIT scene->joinRequested(code);
}

QCoro::Task<QString> ScenePageState::showChooseFocusThemeDialog(QString selectedId, QString uuid) {
    co_return co_await FocusThemeChooser::showChooseFocusThemeDialog(std::move(selectedId), std::move(uuid));
}

QCoro::Task<> ScenePageState::showFocusThemeSettingDialog(QString uuid, QString themeId) {
    co_await FocusThemeSettingDialog::showFocusThemeSettingDialog(std::move(uuid), std::move(themeId));
}

void ScenePageState::quickFocus(const QString &kind, int minutes) { Global::startQuickFocus(kind, minutes); }

void ScenePageState::loadDefaultFocusMode() { ScenePageModel::loadDefaults(); }
