#pragma once

#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "../themes/theme_test_support.h"
#include "page/scene/scene_render_engine/focus_theme_folder.h"
#include "page/scene/scene_render_engine/v1/layout_node.h"
#include "page/scene/scene_render_engine/v1/scene_render_engine_v1.h"

// The running focus as a layout theme sees it, recording what the engine
// asks of the controller.
class RecordingFocus : public FakeFocusAccess {
public:
    void tick() override { ++ticks; }
    void setKeepScreenOn(bool on) override { keepScreenOnCalls.append(on); }
    bool waitingOnNextPeriod() const override { return waiting; }
    void startNextPeriod() override { ++nextPeriods; }
    void skipRest() override { ++skippedRests; }

    int ticks = 0;
    QList<bool> keepScreenOnCalls;
    bool waiting = false;
    int nextPeriods = 0;
    int skippedRests = 0;
};

// The focus data map of a running pomodoro (or count-up) in `phase`.
inline Json runningFocus(const QString &phase = QStringLiteral("work"), bool countUp = false, qint64 remainMs = 1500000,
                         qint64 pastMs = 0) {
    Json dAction{{"name", "阅读"},
                 {"info", ""},
                 {"actionName", countUp ? "正计时" : "番茄计时"},
                 {"style", Json{{"color", "#2196F3"}}},
                 {"data", Json{{"work", "1500000"}, {"rest", "300000"}, {"repeat", "4"}}}};
    Json data = Json::object();
    data["dAction"] = dAction;
    data["style"] = Json{{"color", "#2196F3"}};
    data["focusProcess"] = Json::array({Json{{"type", "work"}, {"time", 0}, {"data", "{}"}}});
    data["remainTime"] = remainMs;
    data["pastTime"] = pastMs;
    data["repeat"] = 1;
    data["nowType"] = phase.toStdString();
    data["isFinished"] = false;
    data["dnd"] = "false";
    data["keepScreenOn"] = "false";
    data["fullscreen"] = "false";
    data["floatingWindow"] = "false";
    return data;
}

// Writes a layout theme into the themes root of the test's home.
inline QString writeLayoutTheme(const QString &id, const Json &layout, Json info = Json::object(),
                                const Json &setting = Json()) {
    const QString folder = FocusThemeFolder::themesRoot() + id + QLatin1Char('/');
    QDir(folder).removeRecursively();
    info["id"] = id.toStdString();
    info["sceneRenderVersion"] = 1;
    if (!info.contains("name"))
        info["name"] = "Layout test";
    writeFile(folder + QStringLiteral("info.json"), QByteArray::fromStdString(info.dump()));
    writeFile(folder + QStringLiteral("layout.json"), QByteArray::fromStdString(layout.dump()));
    if (!setting.is_null())
        writeFile(folder + QStringLiteral("setting/setting.json"), QByteArray::fromStdString(setting.dump()));
    return folder;
}

// A layout mode entry with the given items.
inline Json modeWith(const Json &items) { return Json{{"layout", items}}; }

// The engine on a fake page, loaded; the page's window is shown when
// `shown` (software rendering in tests).
struct LayoutFixture {
    explicit LayoutFixture(const QString &id, int width = 440, int height = 600, bool shown = false)
        : page(width, height) {
        focus.data = runningFocus();
        if (shown) {
            page.window()->show();
            QTest::qWaitForWindowExposed(page.window());
        }
        engine = std::make_unique<SceneRenderEngineV1>(&page, &focus, id, std::nullopt);
    }
    // Waits until loading ended; true when the first render ran.
    bool load() {
        QSignalSpy loaded(engine.get(), &SceneRenderEngineV1::loaded);
        if (!loaded.wait(5000))
            return false;
        return loaded.first().first().toBool();
    }
    // Builds one item as a render does and lays it out in `space`.
    LayoutNode *build(const Json &item, QSizeF space = QSizeF(400, 400)) {
        LayoutNode *node = engine->getItemWidget(LayoutValue::fromJson(item));
        node->setParentItem(engine->itemsRoot() ? static_cast<QQuickItem *>(engine->itemsRoot()) : page.pageItem());
        built.emplace_back(node);
        node->layout(LayoutConstraints::loose(space));
        return node;
    }

    RecordingFocus focus;
    FakeFocusPage page;
    std::unique_ptr<SceneRenderEngineV1> engine;
    std::vector<std::unique_ptr<LayoutNode>> built;
};

// The first node of `kind` in the tree under `node` (depth first).
inline LayoutNode *findNode(LayoutNode *node, const QString &kind) {
    if (!node)
        return nullptr;
    if (node->kindName() == kind)
        return node;
    for (LayoutNode *child : node->layoutChildren())
        if (LayoutNode *found = findNode(child, kind))
            return found;
    return nullptr;
}

// The opacity a node is painted with (its own times every ancestor's up to
// `top`).
inline double shownOpacity(QQuickItem *node, QQuickItem *top) {
    double opacity = 1;
    for (QQuickItem *item = node; item; item = item->parentItem()) {
        opacity *= item->opacity();
        if (item == top)
            break;
    }
    return opacity;
}
