/*
 * Replaces the app's editor entry points while one object of it lives, so a test can check what a
 * sheet asked for without an editor opening. The calls are turned into text lines in one shared
 * list, in call order, with the same marks for absent values. Starting a focus is the exception:
 * it is noted and then also passed on to the base class.
 */
#pragma once

#include <QStringList>
#include <QVariantMap>

#include "page/box/box_dialog/box_editors.h"
#include "page/schedule/store/box_data.h"

// Records which editor or page the item sheets asked for, as one line each
// ("todo:<uuid or new>:<due>:<start>:<quadrant>", "countdown:…",
// "scene:…", "focusMode:<action>:<uuid or new>:<scene uuid>",
// "focusRecord:<uuid>", "focus:<uuid>", "scenePage"); installs itself.
class RecordingEditors : public BoxEditors {
public:
    RecordingEditors() { BoxEditors::setInstance(this); }
    // Clears the instance instead of putting an earlier one back, so keep one recorder alive at a
    // time.
    ~RecordingEditors() override { BoxEditors::setInstance(nullptr); }

    static QString uuidOr(const std::optional<BoxData> &item) { return item ? item->uuid : QStringLiteral("new"); }
    // Cut to minutes: 10:00:00 and 10:00:30 on the same day give the same text, and "-" stands for
    // no time.
    static QString timeOr(const std::optional<QDateTime> &t) {
        return t ? t->toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QStringLiteral("-");
    }

    void editTodo(const std::optional<BoxData> &item, const std::optional<QDateTime> &dateTime,
                  const std::optional<QDateTime> &startDateTime, const std::optional<int> &fourQuadrant) override {
        calls << QStringLiteral("todo:%1:%2:%3:%4")
                     .arg(uuidOr(item), timeOr(dateTime), timeOr(startDateTime),
                          fourQuadrant ? QString::number(*fourQuadrant) : QStringLiteral("-"));
    }
    void editCountdown(const std::optional<BoxData> &item, const std::optional<QDateTime> &dateTime) override {
        calls << QStringLiteral("countdown:%1:%2").arg(uuidOr(item), timeOr(dateTime));
    }
    void editScene(const std::optional<BoxData> &item) override { calls << QStringLiteral("scene:") + uuidOr(item); }
    void editFocusMode(const QString &actionName, const std::optional<BoxData> &item,
                       const std::optional<BoxData> &scene) override {
        calls << QStringLiteral("focusMode:%1:%2:%3").arg(actionName, uuidOr(item), scene ? scene->uuid : QStringLiteral("-"));
    }
    void showFocusRecord(const BoxData &item) override { calls << QStringLiteral("focusRecord:") + item.uuid; }
    void startFocus(const BoxData &focusMode) override {
        calls << QStringLiteral("focus:") + focusMode.uuid;
        BoxEditors::startFocus(focusMode); // the real push, recorded by the UI bridge
    }
    void openScenePage() override { calls << QStringLiteral("scenePage"); }

    QStringList calls;
};
