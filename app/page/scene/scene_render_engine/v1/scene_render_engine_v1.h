#pragma once

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include <QQuickItem>
#include <QQuickWindow>

#include "layout_host.h"
#include "layout_node.h"
#include "layout_references.h"
#include "layout_value.h"
#include "page/scene/scene_render_engine/scene_render_engine.h"

class ClockTimer;
class LayoutBuilder;
class LayoutNode;
class LayoutRootNode;
class LayoutVariable;
class LayoutViews;
class QNetworkAccessManager;
class QQuickItem;
class QQuickWindow;

// A layout mode of a layout theme: the key of its entry in layout.json.
// Modes are told apart by name only.
struct FocusLayoutMode {
    QString name;
    static const FocusLayoutMode normal;   // "normal", the mode at start
    static const FocusLayoutMode aod;      // "aod", the standby screen
    static const FocusLayoutMode floating; // "floating", the small window
    bool operator==(const FocusLayoutMode &other) const { return name == other.name; }
    bool operator!=(const FocusLayoutMode &other) const { return name != other.name; }
};

// The engine of layout (version-1) focus themes: the theme's layout.json is
// turned into a tree of Qt Quick items (LayoutNode) made from C++, bound to
// the running focus through references and reactive variables, and acting on
// it through gesture lists.
//
// Life: constructed by SceneRenderEngine::create; it starts the battery
// watch, the motto request and the timers (fade-in after 700 ms, the check
// for the automatic standby screen after 2 s), then loads the theme (files
// read and parsed off the UI thread, fonts registered) and renders. Every
// render builds the current mode's items afresh from the stored layout;
// between renders only the views that read a reactive variable update.
class SceneRenderEngineV1 : public SceneRenderEngine, public LayoutHost {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the focus page")
    Q_PROPERTY(QString layoutMode READ layoutModeName NOTIFY layoutModeChanged)
    Q_PROPERTY(bool isDevelopMode READ isDevelopMode CONSTANT)
    // The burn-in insets of the standby screen (0 in other modes).
    Q_PROPERTY(double insetLeft READ insetLeft NOTIFY aodOffsetChanged)
    Q_PROPERTY(double insetTop READ insetTop NOTIFY aodOffsetChanged)
    Q_PROPERTY(double insetRight READ insetRight NOTIFY aodOffsetChanged)
    Q_PROPERTY(double insetBottom READ insetBottom NOTIFY aodOffsetChanged)
    // The standby screen's clock ("G:i").
    Q_PROPERTY(QString aodClock READ aodClock NOTIFY aodClockChanged)
    // The period chips.
    Q_PROPERTY(QColor focusColor READ focusColour NOTIFY chipsChanged)
    Q_PROPERTY(bool showStartNext READ showStartNext NOTIFY chipsChanged)
    Q_PROPERTY(bool startNextIsWork READ startNextIsWork NOTIFY chipsChanged)
    Q_PROPERTY(bool showSkipRest READ showSkipRest NOTIFY chipsChanged)
    Q_PROPERTY(bool showNote READ showNote NOTIFY chipsChanged)
public:
    using Action = std::function<void(const LayoutValue &gesture)>;

    SceneRenderEngineV1(FocusPageInterface *focusPageState, FocusAccess *focusController,
                        std::optional<QString> themeId, std::optional<QString> develop, QObject *parent = nullptr);
    ~SceneRenderEngineV1() override;

    // Makes SceneRenderEngine::create build this engine for version-1 themes.
    static void registerEngine();

    void renderLayout() override;
    void onTick() override;

    // Loads the theme's files and fonts and renders; completes with false
    // when loading stopped (missing folder or files, an unreadable font).
    QCoro::Task<bool> loadQvk();
    // Registers the theme's fonts; false when one cannot be read.
    QCoro::Task<bool> loadInfo();
    // Builds the current mode's screen and hands it to the focus page. The
    // screen shows at once with its first kFirstTurnItems items (all of a
    // layout as small as the built-in themes'); the others (top-level items
    // and the children of rows, columns and stacks, see LayoutBuilder::defer)
    // are made in turns between frames, each taking about kTurnBudgetMs,
    // each list in its order. A new render drops the turns still due for
    // the previous one.
    void renderLayoutTree();
    // Items a render makes before its screen first shows.
    static constexpr int kFirstTurnItems = 64;
    // The time a later turn spends making items (it makes one at least).
    static constexpr int kTurnBudgetMs = 4;
    // True while the current screen's items are still being made.
    bool isBuilding() const;
    void toggleAOD();
    void toggleFloating();
    void toggleLayout(const QString &name);
    // Stops the battery watch.
    void dispose();

    // The reference language (see LayoutReferences).
    std::optional<LayoutValue> getFormattedVar(const LayoutValue &value) const;
    QList<LayoutVariable *> processDynamicVar(LayoutValue &node) const;
    // The view of one item during a render; throws LayoutError.
    LayoutNode *getItemWidget(const LayoutValue &item);
    // Runs a gesture list [group, name, arguments...] as a view's gesture
    // handler does: the action, then one step of the focus.
    void runGesture(const LayoutValue &gesture) override;
    bool hasAction(const QString &group, const QString &name) const;

    // State.
    const FocusLayoutMode &layoutMode() const { return _layoutMode; }
    QString layoutModeName() const { return _layoutMode.name; }
    QPointF aodOffset() const { return _aodOffset; }
    double insetLeft() const;
    double insetTop() const;
    double insetRight() const;
    double insetBottom() const;
    QString aodClock() const { return _aodClock; }
    QDateTime lastInteractionTime() const { return _lastInteractionTime; }
    bool isDevelopMode() const { return !themeId().has_value(); }
    bool isFirstRender() const override { return _isFirstRender; }
    const Json &info() const { return _info; }
    const Json &layout() const { return _layout; }
    QString layoutFilePath() const { return _layoutFilePath; }
    QQuickItem *screen() const { return _screen; }
    LayoutRootNode *itemsRoot() const { return _root; }
    // The built top-level views of the current render.
    QList<LayoutNode *> itemWidgets() const;
    LayoutVariable *variable(const QString &group, const QString &name) const override;
    bool isLoaded() const { return _loaded; }
    // How long the last render took to build and lay out its screen (ms).
    double lastRenderMs() const { return _lastRenderMs; }
    // How long loading the first screen's fonts took before the first
    // render (ms).
    double firstFontsMs() const { return _firstFontsMs; }

    bool showStartNext() const { return _chips.startNext; }
    bool startNextIsWork() const { return _chips.startNextIsWork; }
    bool showSkipRest() const { return _chips.skipRest; }
    bool showNote() const { return _chips.note; }

    // LayoutHost
    QString themePath() const override { return _themePath; }
    QString themeIdForFonts() const override;
    const Json &themeSetting() const override { return _themeSetting; }
    std::optional<bool> forceDarkMode() const override { return _forceDarkMode; }
    const LayoutValue &itemDefaults() const override { return _defaults; }
    QString themeFontFamily(const QString &name) const override;
    bool isInsideTheme(const QString &path) const override;
    QString setting(const QString &key) const override;
    Json focusData() const override;
    QSizeF screenSize() const override;
    double devicePixelRatio() const override;
    int remainingTodoCount() const override;
    QColor focusColour() const override;
    LayoutViews *views() const override { return _views.get(); }
    LayoutNode *buildItem(const LayoutValue &item) override { return getItemWidget(item); }
    void showInstantRecordDialog() override;
    void reportError(const QString &where, const QString &error) override;

    // Called by the screen (LayoutScreen.qml).
    Q_INVOKABLE void pointerDown();
    Q_INVOKABLE void screenLongPressed();
    Q_INVOKABLE void screenDoubleTapped();
    Q_INVOKABLE void startNextPeriod();
    Q_INVOKABLE void skipRest();
    Q_INVOKABLE void recordNote();
    Q_INVOKABLE void closeDevelop();
    Q_INVOKABLE void reloadDevelop();
    Q_INVOKABLE QString text(const QString &chineseText) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    void layoutModeChanged();
    void aodOffsetChanged();
    void aodClockChanged();
    void chipsChanged();
    // Loading ended (true: the first render ran).
    void loaded(bool ok);
    // A render made every item of its screen (the screen itself went to
    // the page with the render's first turn).
    void rendered();
    // An error went to the app's error hook.
    void errorReported(const QString &where, const QString &error);

private:
    struct Chips {
        bool startNext = false;
        bool startNextIsWork = false;
        bool skipRest = false;
        bool note = false;
        bool operator==(const Chips &o) const {
            return startNext == o.startNext && startNextIsWork == o.startNextIsWork && skipRest == o.skipRest &&
                   note == o.note;
        }
    };

    struct PendingRender;
    // Makes the next items of the render in progress: the first turn (in
    // the render itself) up to kFirstTurnItems items, a later one for about
    // kTurnBudgetMs.
    void makeItems(bool firstTurn);
    // A later turn: its items made and laid out.
    void buildTurn();
    // Counts a turn's time; schedules the next turn, or ends the render.
    void endTurn(double ms);
    // The next turn: right after the screen's next frame, or after
    // 2 x 16 ms when no frame comes.
    void scheduleTurn();
    // Drops the turns still due for the current screen.
    void dropPendingRender();

    // The list of items of the current mode (for the screen's orientation),
    // or nullptr.
    const Json *currentItemList() const;
    // Loads the fonts the first screen's texts and icons are shown in.
    void prepareFonts();
    void initVariables();
    void initActions();
    void initBattery();
    QCoro::Task<> fetchMotto();
    void startAutoAODCheck();
    QCoro::Task<> refreshTodoCount();
    void setLayoutMode(const FocusLayoutMode &mode);
    void setAodOffset(const QPointF &offset);
    void updateChips(const Json &data);
    void updateAodClock();
    bool ensureScreen();
    void applySystemUI(const LayoutValue &entry);
    void setVariable(const char *group, const char *name, const QVariant &value);
    bool isPomodoro(const Json &data) const;
    QString localTimeText(const QDateTime &now) const;

    FocusLayoutMode _layoutMode = FocusLayoutMode::normal;
    QPointF _aodOffset;
    QDateTime _lastInteractionTime;
    Json _info = Json::object();
    Json _layout = Json::object();
    Json _themeSetting = Json::object();
    LayoutValue _defaults;
    std::optional<bool> _forceDarkMode;
    bool _isFirstRender = true;
    bool _loaded = false;
    // Loading has ended, whether or not it drew; renders asked for before
    // wait for the first render, which follows loading.
    bool _loadEnded = false;
    // layout.json was read (its content may still be empty).
    bool _layoutRead = false;
    QString _themePath;
    QString _canonicalThemePath;
    QString _layoutFilePath;
    QString _aodClock;
    Chips _chips;
    qint64 _lastTickMs = 0;
    double _lastRenderMs = 0;
    double _firstFontsMs = 0;

    QHash<QString, QHash<QString, LayoutVariable *>> _variables;
    QHash<QString, QHash<QString, Action>> _actions;
    LayoutReferences _references;
    std::unique_ptr<LayoutViews> _views;
    LayoutBuilder *_builder = nullptr;
    std::unique_ptr<PendingRender> _pending;
    QPointer<QQuickItem> _screen;
    QPointer<QQuickItem> _itemsHost;
    QPointer<QQuickItem> _fadingHost;
    QPointer<LayoutRootNode> _root;
    QPointer<QQuickItem> _floatingWidget;
    QPointer<QQuickWindow> _watchedWindow;
    QPointer<QObject> _battery;
    ClockTimer *_batteryTimer = nullptr;
    ClockTimer *_aodTimer = nullptr;
    QNetworkAccessManager *_network = nullptr;
    int _todoCount = 0;
    bool _todoCountFailed = false;
    bool _watchingTodos = false;
};
