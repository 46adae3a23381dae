#pragma once

#include <QColor>
#include <QVariant>
#include <qcoro/qcorotask.h>

#include "page/home/home_page_state.h"
#include "page/scene/scene_page/scene_page_model.h"
#include "utils/observable_map.h"

// The focus home page ("scene") as the shell holds it: its refresh and
// floating buttons, its selection (a scene item's envelope map or none for
// all scenes, that scene's data and colour) and the joining of a shared
// focus room. The page's lists, search, quick focus and panels live in the
// page model (ScenePageModel), which this state owns and refreshes.
class ScenePageState : public HomePageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by the home shell")
    Q_PROPERTY(ScenePageModel *model READ model CONSTANT)
    Q_PROPERTY(QVariant selectedScene READ selectedScene NOTIFY selectedSceneChanged)
    Q_PROPERTY(ObservableMap *sceneData READ sceneData CONSTANT)
    Q_PROPERTY(QColor sceneColor READ sceneColor NOTIFY sceneColorChanged)
public:
    explicit ScenePageState(QObject *parent = nullptr);

    ScenePageModel *model() const { return _model; }
    QVariant selectedScene() const { return _model->selectedScene(); }
    void setSelectedScene(const QVariant &scene) { _model->setSelectedScene(scene); }
    ObservableMap *sceneData() const { return _model->selectedSceneData(); }
    // Invalid while no scene is selected.
    QColor sceneColor() const { return _model->selectedSceneColor(); }
    void setSceneColor(const QColor &color) { _model->setSelectedSceneColor(color); }

    // All scenes: no selected scene, no scene data, no scene colour.
    void resetToAllScenes() { _model->resetToAllScenes(); }
    void clearSceneColor() { _model->clearSceneColor(); }

    // Rebuilds the page's lists (the model does nothing but note it while
    // another home page is current).
    void refresh() override;

    // Joins the shared focus room of an invite code and opens its sheet
    // (FocusTogetherDialog::joinFocusTogether); refusals are toasts.
    static void joinFocusTogether(const QString &code);
    // The sheet of the shared focus room with the join code `code`.
    static void showFocusTogetherDialog(const QString &code);

    // The focus-theme chooser (FocusThemeChooser): the id selected when it
    // closes, "" for the default theme; `uuid` names the focus mode it
    // serves ("" for none).
    static QCoro::Task<QString> showChooseFocusThemeDialog(QString selectedId, QString uuid = {});
    // A theme's personalisation sheet (FocusThemeSettingDialog), for the
    // focus mode `uuid` or shared ("").
    static QCoro::Task<> showFocusThemeSettingDialog(QString uuid, QString themeId);

    // The quick-focus button: an ad-hoc focus of `kind` ("番茄计时" or
    // "正计时") for `minutes` (Global::startQuickFocus).
    Q_INVOKABLE void quickFocus(const QString &kind, int minutes);

    // The default scenes and focus modes (see FocusModeDefaults).
    static void loadDefaultFocusMode();

Q_SIGNALS:
    void selectedSceneChanged();
    void sceneColorChanged();

private:
    ScenePageModel *_model;
};
