#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "page/schedule/store/box_data.h"

// The scene editor ("新建场景" / "编辑场景"). Static operations only.
class SceneDialog {
public:
    static class SceneEditorState *showAddOrEditSceneDialog(std::optional<BoxData> boxDataOrNull = std::nullopt);
};

// The scene sheet's values: name and colour; the theme id is carried.
class SceneEditorState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by SceneDialog")
    Q_PROPERTY(bool creating READ creating CONSTANT)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
public:
    explicit SceneEditorState(std::optional<BoxData> item, QObject *parent = nullptr);

    bool creating() const { return !_item.has_value(); }
    QString name() const { return _name; }
    void setName(const QString &name);
    QColor color() const { return _color; }
    void setColor(const QColor &color);
    QString themeId() const { return _themeId; }

    Q_INVOKABLE void editName();
    Q_INVOKABLE void pickColor();

    // The confirming button: refuses a blank name with a toast (false);
    // otherwise stores the scene and returns true.
    bool save();
    const std::optional<BoxData> &saved() const { return _saved; }

Q_SIGNALS:
    void changed();

private:
    std::optional<BoxData> _item;
    QString _name;
    QColor _color;
    QString _themeId;
    std::optional<BoxData> _saved;
};
