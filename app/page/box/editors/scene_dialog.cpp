/*
 * Opens a bottom sheet in which a scene is created or edited, and stores the result. The opener
 * makes a state object, passes it to the sheet's QML body and gives the sheet a callback to the
 * state's save(). The fields change only the state's own copies of name and colour, so nothing is
 * written before save() has checked the name.
 */
#include "scene_dialog.h"

#include <QPointer>
#include <QQmlEngine>

#include "editors_log.h"
#include "global.h"
#include "localization/better_localization.h"
#include "page/box/box_dialog/box_sheet.h"
#include "page/box/box_records.h"
#include "page/schedule/store/box_data_tool.h"
#include "utils/dialog_helper.h"
#include "utils/qml_component.h"
#include "utils/ui_bridge.h"

namespace R = BoxRecords;

SceneEditorState *SceneDialog::showAddOrEditSceneDialog(std::optional<BoxData> boxDataOrNull) {
    auto *state = new SceneEditorState(std::move(boxDataOrNull));
    // The state has no parent, so without this the QML engine could take ownership and collect it
    // while C++ still holds the pointer.
    QQmlEngine::setObjectOwnership(state, QQmlEngine::CppOwnership);
    BottomDialogOptions options;
    options.title = (state->creating() ? i18n(QStringLiteral("新建场景")) : i18n(QStringLiteral("编辑场景")));
    options.right2Text = (state->creating() ? i18n(QStringLiteral("新建")) : i18n(QStringLiteral("保存")));
    options.bodyComponent = QmlComponent::url(QStringLiteral("Tarvo.BoxEditors"), QStringLiteral("SceneEditorBody"));
    // State and options are parameters, not captures: parameters live in the coroutine's frame,
    // while captures would die with this temporary lambda at the end of the statement.
    [](BottomDialogOptions o, SceneEditorState *s) -> QCoro::Task<> {
        std::function<bool()> save = [s] { return s->save(); };
        co_await BoxSheet::run(std::move(o), s, save);
    }(std::move(options), state);
    return state;
}

SceneEditorState::SceneEditorState(std::optional<BoxData> item, QObject *parent)
    : QObject(parent), _item(std::move(item)) {
    const QColor accent = Global::instance()->dynamicColor();
    if (_item) {
        // Data that holds no object is read as an empty one, so the sheet still opens.
        const auto data = R::tryDecodeObject(_item->data).value_or(R::Json::object());
        _name = R::textOf(data, "name");
        _themeId = R::textOf(data, "themeId");
        _color = R::itemColor(*_item).value_or(accent);
    } else {
        _name = i18n(QStringLiteral("未设置名称"));
        _color = accent;
    }
}

void SceneEditorState::setName(const QString &name) {
    _name = name;
    Q_EMIT changed();
}

void SceneEditorState::setColor(const QColor &color) {
    if (!color.isValid() || color == _color)
        return;
    _color = color;
    Q_EMIT changed();
}

void SceneEditorState::editName() {
    QPointer<SceneEditorState> self(this);
    EditTextDialogOptions options;
    options.title = i18n(QStringLiteral("名称"));
    options.defaultText = _name;
    DialogHelper::showBottomDialogWithEditText([self](const QString &text) { if (self) self->setName(text); },
                                               i18n(QStringLiteral("完成")), options);
}

void SceneEditorState::pickColor() {
    QPointer<SceneEditorState> self(this);
    showColorPicker(_color, [self](const QColor &c) { if (self) self->setColor(c); });
}

bool SceneEditorState::save() {
    // Trimming serves the test only; the name is passed on as typed.
    if (_name.trimmed().isEmpty()) {
        UiBridge::instance()->toast(i18n(QStringLiteral("名称不能为空哦")));
        return false;
    }
    // Works on a copy and sets _saved only after the write, so a failure leaves the state as it
    // was and save() can be called again.
    BoxData item;
    try {
        if (_item) {
            item = *_item;
            R::writeScene(item, _name, _color);
        } else {
            item = R::newScene(_name, _color);
        }
        // A user's save: stamped with the time it was made.
        BoxDataTool::setNow(item);
    } catch (const std::exception &e) {
        qCWarning(lcBoxEditors, "storing scene failed: %s", e.what());
        UiBridge::instance()->toast(i18n(QStringLiteral("保存失败")));
        return false;
    }
    _saved = item;
    return true;
}
