#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <nlohmann/json.hpp>

#include "page/scene/scene_render_engine/focus_access.h"
#include "page/scene/scene_render_engine/focus_page_interface.h"
#include "plugin_registry.h"
#include "window_manager_service.h"
#include "page/scene/scene_render_engine/scene_actions.h"
#include "page/scene/scene_render_engine/theme_item_store.h"

using Json = nlohmann::ordered_json;

// One entry of a ZIP archive written by a test.
struct ZipEntry {
    QString name;
    QByteArray data;
    enum Kind { file, folder, link } kind = file;
};
Q_DECLARE_METATYPE(ZipEntry)
Q_DECLARE_METATYPE(nlohmann::ordered_json)

// Writes the entries, names exactly as given (also unsafe ones).
bool writeZip(const QString &path, const QList<ZipEntry> &entries);
// A package whose info.json holds `id` (and the given extra files).
bool writeThemePackage(const QString &path, const QString &id, const QList<ZipEntry> &extra = {});
QByteArray readFile(const QString &path);
bool writeFile(const QString &path, const QByteArray &data);

// Records every shared focus-screen action by name.
class RecordingSceneActions : public SceneActions {
public:
    explicit RecordingSceneActions(QStringList *log) : _log(log) {}
    void exit() override { _log->append(QStringLiteral("exit")); }
    void togglePause() override { _log->append(QStringLiteral("togglePause")); }
    void toggleKeepScreenOn() override { _log->append(QStringLiteral("toggleKeepScreenOn")); }
    void toggleDND() override { _log->append(QStringLiteral("toggleDND")); }
    void toggleFullscreen() override { _log->append(QStringLiteral("toggleFullscreen")); }
    void rotateScreen() override { _log->append(QStringLiteral("rotateScreen")); }
    void minimizeFocus() override { _log->append(QStringLiteral("minimizeFocus")); }
    void continuePeriod() override { _log->append(QStringLiteral("continuePeriod")); }
    void showWhiteNoiseDialog() override { _log->append(QStringLiteral("showWhiteNoiseDialog")); }
    void showEventDialog() override { _log->append(QStringLiteral("showEventDialog")); }
    void showInstantRecordDialog() override { _log->append(QStringLiteral("showInstantRecordDialog")); }

private:
    QStringList *_log;
};

// A focus page in a window of its own that shows whatever the engine hands
// it and records what the engine asked of it.
class FakeFocusPage : public FocusPageInterface {
public:
    FakeFocusPage(int width = 440, int height = 600);
    ~FakeFocusPage() override;

    QQuickItem *pageItem() const override { return _root; }
    void setSceneWidget(QQuickItem *item) override;
    void setIsSceneReady(bool ready) override { isSceneReady = ready; }
    void setContentOpacity(double opacity) override { contentOpacity = opacity; }
    std::optional<double> top() const override { return topInset; }
    void overlayScreenScrollTo(double x, bool animated) override { overlayOffsets.append(x); }
    SceneActions *createSceneUniversalTools(SceneRenderEngine *) override { return new RecordingSceneActions(&actions); }
    QQuickItem *createFloatingFocusWidget(const QColor &color, const FloatingFocusCallbacks &callbacks) override;

    QQuickWindow *window() const { return _window.get(); }

    QPointer<QQuickItem> sceneWidget;
    int sceneWidgetChanges = 0;
    bool isSceneReady = false;
    double contentOpacity = 0.0;
    std::optional<double> topInset;
    QList<double> overlayOffsets;
    QStringList actions;
    QColor floatingColour;
    FloatingFocusCallbacks floatingCallbacks;

private:
    std::unique_ptr<class QQmlEngine> _qml;
    std::unique_ptr<QQuickWindow> _window;
    QQuickItem *_root = nullptr;
};

// The running focus as the engines see it: a data map the test fills.
class FakeFocusAccess : public FocusAccess {
public:
    Json focusData() const override { return data; }
    void setFocusValue(const QString &key, const QVariant &value) override {
        data[key.toStdString()] = value.toString().toStdString();
    }
    bool isFocusing() const override { return focusing; }
    QColor color() const override { return colour; }
    qint64 nowTypeTotalTime() const override { return nowTypeTotal; }
    // Work time: the sum of the segments that start with "work" (the running
    // one up to `now` unless excluded).
    qint64 currentTotalTime(const Json &process, bool excludeRunning) const override;
    void finish() override { ++finishCalls; }

    Json data = Json::object();
    bool focusing = true;
    QColor colour = QColor(0xFF, 0x98, 0x00);
    qint64 nowTypeTotal = 1;
    int finishCalls = 0;
};

// An item store in memory with the gateway's read and write rules.
class MemoryItemStore : public ThemeItemStore {
public:
    MemoryItemStore() { ThemeItemStore::setInstance(this); }
    ~MemoryItemStore() override {
        if (ThemeItemStore::instance() == this)
            ThemeItemStore::setInstance(nullptr);
    }
    QCoro::Task<std::optional<Item>> get(QString uuid) override;
    QCoro::Task<QList<Item>> getByTypes(QStringList types) override;
    QCoro::Task<QList<Item>> getByTypeWithDataContaining(QString type, QString text) override;
    QCoro::Task<QList<Item>> getByTypeEndingBetween(QString type, qint64 fromMs, qint64 toMs) override;
    QCoro::Task<> set(Item item) override;
    QCoro::Task<bool> del(Item item) override;
    QCoro::Task<QList<Item>> getTodaySchedule() override {
        ++todayReads;
        return ThemeItemStore::getTodaySchedule();
    }

    // Stores without a watch event (test set-up).
    void put(const Item &item);
    QList<Item> itemsOfType(const QString &type, bool includeDeleted = false) const;
    static bool isDeleted(const Item &item);
    static Item makeItem(const QString &type, const QString &uuid, const Json &data, std::optional<qint64> endTime = {});

    QList<Item> items;
    int sets = 0;
    int todayReads = 0;
};

// Records window operations instead of moving a window; registered as the
// window-management service for its lifetime.
class RecordingWindowControl : public WindowManagerService {
public:
    RecordingWindowControl() {
        setAvailable(true);
        PluginRegistry::instance()->replaceService(this);
    }
    void setAlwaysOnTop(bool onTop) override {
        WindowManagerService::setAlwaysOnTop(onTop);
        log << QStringLiteral("top:%1").arg(onTop);
    }
    void setSize(const QSizeF &s, bool animated) override {
        WindowManagerService::setSize(s, animated);
        log << QStringLiteral("size:%1x%2:%3").arg(s.width()).arg(s.height()).arg(animated ? "animated" : "at once");
    }
    void center(bool animate) override {
        WindowManagerService::center(animate);
        log << QStringLiteral("center");
    }
    void setHasShadow(bool shadow) override {
        WindowManagerService::setHasShadow(shadow);
        log << QStringLiteral("shadow:%1").arg(shadow);
    }
    void setTitleBarStyle(TitleBarStyle style, bool buttons) override {
        WindowManagerService::setTitleBarStyle(style, buttons);
        log << QStringLiteral("titlebar-hidden:%1").arg(style == TitleBarStyle::hidden);
    }
    bool startDragging() override {
        log << QStringLiteral("drag");
        return true;
    }

    QStringList log;
};

// A failed download's toast against the expected one. When the server closes
// early, what the reply still delivers of the bytes sent depends on its read
// buffer at the close, so "只收到 x / y MB" (in English "only x of y MB")
// matches any x up to the expected.
inline bool sameFailure(const QString &toast, const QString &expected) {
    static const QRegularExpression received(QStringLiteral("([0-9.]+) (?:/|of) ([0-9.]+) MB"));
    const QRegularExpressionMatch got = received.match(toast);
    const QRegularExpressionMatch want = received.match(expected);
    if (!got.hasMatch() || !want.hasMatch())
        return toast == expected;
    return toast.left(got.capturedStart()) == expected.left(want.capturedStart()) &&
           got.captured(2) == want.captured(2) && got.captured(1).toDouble() <= want.captured(1).toDouble();
}
