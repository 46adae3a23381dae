#include "scene_page_state.h"

#include "global.h"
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

void ScenePageState::quickFocus(const QString &kind, int minutes) { Global::startQuickFocus(kind, minutes); }

void ScenePageState::loadDefaultFocusMode() { ScenePageModel::loadDefaults(); }
