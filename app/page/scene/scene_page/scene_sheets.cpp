/*
 * Opens two bottom dialogs whose bodies are QML components from the Tarvo.ScenePage module. Each
 * function fills a BottomDialogOptions with a translated title, the body's URL and the caller's
 * list as one named property, then hands it to DialogHelper; no state is kept here between calls.
 */
#include "scene_sheets.h"

#include "localization/better_localization.h"
#include "utils/dialog_helper.h"
#include "utils/qml_component.h"

namespace SceneSheets {

void showArchived(const QVariantList &modes) {
    BottomDialogOptions options;
    options.title = i18n(QStringLiteral("已归档专注模式"));
    options.allowFullscreen = true;
    options.bodyComponent = QmlComponent::url(QStringLiteral("Tarvo.ScenePage"), QStringLiteral("ArchivedModesBody"));
    options.bodyProperties = {{QStringLiteral("modes"), modes}};
    DialogHelper::showBottomDialog(options);
}

void showSceneEditor(const QVariantList &scenes) {
    BottomDialogOptions options;
    options.title = i18n(QStringLiteral("场景编辑"));
    options.allowFullscreen = true;
    options.bodyComponent = QmlComponent::url(QStringLiteral("Tarvo.ScenePage"), QStringLiteral("SceneEditBody"));
    options.bodyProperties = {{QStringLiteral("scenes"), scenes}};
    DialogHelper::showBottomDialog(options);
}

} // namespace SceneSheets
