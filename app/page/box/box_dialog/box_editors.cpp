/*
 * Routes requests for editors and pages to whichever objects are installed, through two
 * replaceable slots, one for the whole set and one for the focus-mode editor. With no set
 * installed, a built-in BoxEditors answers: it logs most editor requests, passes focus modes on to
 * the second slot, and does the page navigation itself.
 */
#include "box_editors.h"

#include <QJsonDocument>

#include "global.h"
#include "page/box/box_log.h"
#include "page/box/box_records.h"
#include "utils/ui_bridge.h"

namespace {
// Returning a reference to the pointer lets one function serve for reading and installing, and the
// local static is ready even if first used during start-up.
BoxEditors *&installed() {
    static BoxEditors *editors = nullptr;
    return editors;
}

QVariant jsonToVariant(const nlohmann::ordered_json &json) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(json.dump())).toVariant();
}

void notInstalled(const char *what, const QString &uuid) {
    qCWarning(lcBox, "no %s is installed; %s stays closed", what, qPrintable(uuid.isEmpty() ? QStringLiteral("new item") : uuid));
}
} // namespace

FocusModeEditor::~FocusModeEditor() = default;

namespace {
FocusModeEditor *&installedFocusModeEditor() {
    static FocusModeEditor *editor = nullptr;
    return editor;
}
} // namespace

FocusModeEditor *FocusModeEditor::instance() { return installedFocusModeEditor(); }

void FocusModeEditor::setInstance(FocusModeEditor *editor) { installedFocusModeEditor() = editor; }

BoxEditors::~BoxEditors() = default;

BoxEditors *BoxEditors::instance() {
    // With nothing installed, or after setInstance(nullptr), callers get this object, so the
    // result is not null and needs no check.
    static BoxEditors fallback;
    return installed() ? installed() : &fallback;
}

void BoxEditors::setInstance(BoxEditors *editors) { installed() = editors; }

void BoxEditors::editTodo(const std::optional<BoxData> &item, const std::optional<QDateTime> &,
                          const std::optional<QDateTime> &, const std::optional<int> &) {
    notInstalled("todo editor", item ? item->uuid : QString());
}

void BoxEditors::editCountdown(const std::optional<BoxData> &item, const std::optional<QDateTime> &) {
    notInstalled("countdown editor", item ? item->uuid : QString());
}

void BoxEditors::editScene(const std::optional<BoxData> &item) {
    notInstalled("scene editor", item ? item->uuid : QString());
}

void BoxEditors::editFocusMode(const QString &actionName, const std::optional<BoxData> &item,
                               const std::optional<BoxData> &scene) {
    // An installed BoxEditors that overrides this method bypasses the FocusModeEditor slot
    // altogether.
    if (FocusModeEditor *editor = FocusModeEditor::instance()) {
        editor->edit(actionName, item, scene);
        return;
    }
    notInstalled("focus-mode editor", item ? item->uuid : QString());
}

void BoxEditors::showFocusRecord(const BoxData &item) { notInstalled("focus-record view", item.uuid); }

QVariantMap BoxEditors::focusRouteArguments(const BoxData &focusMode) {
    QVariantMap arguments;
    // Data that cannot be decoded becomes an empty map, so the route finds the "action" key either
    // way.
    const auto data = BoxRecords::tryDecodeObject(focusMode.data);
    arguments.insert(QStringLiteral("action"), data ? jsonToVariant(*data) : QVariant(QVariantMap()));
    arguments.insert(QStringLiteral("boxData"), jsonToVariant(focusMode.toJson()));
    return arguments;
}

void BoxEditors::startFocus(const BoxData &focusMode) {
    UiBridge::instance()->push(QStringLiteral("/scene/focus"), focusRouteArguments(focusMode));
}

void BoxEditors::openScenePage() {
    // The routes above home are popped first, so the page switched to next is not left hidden
    // beneath them.
    UiBridge::instance()->popToHome();
    Global::changePage(QStringLiteral("scene"));
}
