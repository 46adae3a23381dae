#pragma once

#include <QVariantList>

// The focus home's own sheets, built once when opened.
namespace SceneSheets {

// "已归档专注模式": a grid of the archived focus modes (envelope maps).
void showArchived(const QVariantList &modes);
// "场景编辑": every scene as its card, then "新建场景".
void showSceneEditor(const QVariantList &scenes);

} // namespace SceneSheets
