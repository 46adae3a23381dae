#pragma once

#include <QColor>
#include <QVariant>
#include <qcoro/qcorotask.h>

#include "page/home/home_page_state.h"
#include "utils/observable_map.h"

// The focus home page ("scene") as far as the shell and the app links use
// it: its selection (a scene item or none for all scenes, that scene's data
// and colour) and the joining of a shared focus room. The page's lists come
// with the focus-home page itself.
class ScenePageState : public HomePageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by the home shell")
    Q_PROPERTY(QVariant selectedScene READ selectedScene NOTIFY selectedSceneChanged)
    Q_PROPERTY(ObservableMap *sceneData READ sceneData CONSTANT)
    Q_PROPERTY(QColor sceneColor READ sceneColor NOTIFY sceneColorChanged)
public:
    explicit ScenePageState(QObject *parent = nullptr);

    QVariant selectedScene() const { return _selectedScene; }
    void setSelectedScene(const QVariant &scene);
    ObservableMap *sceneData() const { return _sceneData; }
    // Invalid while no scene is selected.
    QColor sceneColor() const { return _sceneColor; }
    void setSceneColor(const QColor &color);

    // All scenes: no selected scene, no scene data, no scene colour.
    void resetToAllScenes();
    void clearSceneColor() { setSceneColor(QColor()); }

    // Joins the shared focus room of an invite code: a code that is not six
    // characters long toasts "邀请码格式错误"; otherwise "加入中..." and the
    // room is asked for: the live scene page passes the code on with
    // joinRequested (the focus-together service takes it from there).
    static void joinFocusTogether(const QString &code);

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

Q_SIGNALS:
    void selectedSceneChanged();
    void sceneColorChanged();
    void joinRequested(const QString &code);

private:
    QVariant _selectedScene;
    ObservableMap *_sceneData;
    QColor _sceneColor;
};
