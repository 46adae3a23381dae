#pragma once

#include <QColor>
#include <QString>

#include "page/scene/focus/focus_json.h"

// The focus mode of a running focus as the controller reads it from the
// focus state's `dAction` (the map form of a focus mode: id, position, name,
// sceneId, actionName, style, data, info, createTime; the older column
// spellings sceneid/actionname/createtime are read too).
struct FocusMode {
    qint64 id = -1;
    qint64 position = -1;
    QString sceneId;
    QString name;
    QString info;
    QString actionName;
    // JSON texts of the style and data maps.
    QString style = QStringLiteral("{}");
    QString data = QStringLiteral("{}");
    qint64 createTime = -1;

    static FocusMode fromMap(const FocusJson::Json &map);
    // The map form, keys in their fixed order, style and data decoded.
    FocusJson::Json toMap() const;
    // The mode a fresh focus state holds before a focus mode is set:
    // 25 minutes of work, 5 of rest, one cycle, blue.
    static FocusMode resetDefault();

    FocusJson::Json styleJson() const { return FocusJson::parse(style); }
    FocusJson::Json dataJson() const { return FocusJson::parse(data); }
    QColor color() const;
};

namespace FocusKind {
inline const QString pomodoro = QStringLiteral("番茄计时");
inline const QString countUp = QStringLiteral("正计时");
} // namespace FocusKind
