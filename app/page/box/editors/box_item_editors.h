#pragma once

#include "page/box/box_dialog/box_editors.h"

// The item sheets' editors for todos (and anniversaries, opened in the todo
// editor), countdowns and scenes, and the focus-record sheet. The focus-mode
// editor, the focus route and the scene page stay with BoxEditors.
class BoxItemEditors : public BoxEditors {
public:
    void editTodo(const std::optional<BoxData> &item, const std::optional<QDateTime> &dateTime = {},
                  const std::optional<QDateTime> &startDateTime = {},
                  const std::optional<int> &fourQuadrant = {}) override;
    void editCountdown(const std::optional<BoxData> &item, const std::optional<QDateTime> &dateTime = {}) override;
    void editScene(const std::optional<BoxData> &item) override;
    void showFocusRecord(const BoxData &item) override;
};
