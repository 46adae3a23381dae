#pragma once

#include <QColor>
#include <QDate>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

#include "page/schedule/store/box_data.h"
#include "utils/observable_map.h"

#include "page/schedule/store/box_data_watch.h"
#include "page/scene/scene_page/scene_page_group_model.h"
Q_MOC_INCLUDE(<QQuickItem>)
class QQuickItem;
class RefreshGate;

// The focus home's state: the user's scenes and focus modes grouped by
// scene, the countdowns still ahead, the selected scene page, search, the
// quick-focus panel and the menu panel. The home shell's scene page state
// owns one and hands its refresh to it; ScenePageView.qml draws it.
//
// Groups: entry 0 holds every focus mode, entry i + 1 the modes of scene i
// of the scene list; each entry has a "normal" and an "archive" list of
// item envelope maps (BoxData::toJson), in display order.
class ScenePageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the scene page state")
    // 0 the scene pages, 1 the quick-focus panel, 3 the menu panel.
    Q_PROPERTY(int viewIndex READ viewIndex WRITE setViewIndex NOTIFY viewIndexChanged)
    Q_PROPERTY(bool isJumpingToScene READ isJumpingToScene NOTIFY isJumpingToSceneChanged)
    // The scene list and the countdowns tell their views only when a
    // refresh changed them.
    Q_PROPERTY(QVariantList sceneList READ sceneListMaps NOTIFY sceneListChanged)
    // The pages (entry 0 and one per scene); each page's modes come from
    // groupModel(page).
    Q_PROPERTY(int pageCount READ pageCount NOTIFY listsChanged)
    // The store has been read once (the pages are worth building).
    Q_PROPERTY(bool pagesLoaded READ pagesLoaded NOTIFY listsChanged)
    Q_PROPERTY(QVariantList countdownList READ countdownListMaps NOTIFY countdownListChanged)
    // The selected scene's envelope map; invalid for the page of all modes.
    Q_PROPERTY(QVariant selectedScene READ selectedScene NOTIFY selectedSceneChanged)
    Q_PROPERTY(QString selectedSceneUuid READ selectedSceneUuid NOTIFY selectedSceneChanged)
    Q_PROPERTY(ObservableMap *selectedSceneData READ selectedSceneData CONSTANT)
    // Invalid while no scene is selected.
    Q_PROPERTY(QColor selectedSceneColor READ selectedSceneColor NOTIFY selectedSceneColorChanged)
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY isSearchingChanged)
    Q_PROPERTY(QString searchText READ searchText NOTIFY searchTextChanged)
    // The pager's page: 0 all modes, i the scene i - 1.
    Q_PROPERTY(int currentPage READ currentPage NOTIFY currentPageChanged)
    Q_PROPERTY(int quickFocusType READ quickFocusType WRITE setQuickFocusType NOTIFY quickFocusTypeChanged)
    Q_PROPERTY(int quickFocusMinute READ quickFocusMinute WRITE setQuickFocusMinute NOTIFY quickFocusMinuteChanged)
    Q_PROPERTY(QVariantList recentQuickFocusList READ recentQuickFocusVariant NOTIFY recentQuickFocusListChanged)
    Q_PROPERTY(bool isCurrentPage READ isCurrentPage NOTIFY isCurrentPageChanged)
    // Both floating buttons show: the scene pages or quick focus, and no
    // scene with a theme of its own is selected.
    Q_PROPERTY(bool floatingButtonsVisible READ floatingButtonsVisible NOTIFY floatingButtonsVisibleChanged)
public:
    struct Group {
        QList<BoxData> normal;
        QList<BoxData> archive;
    };
    // What one refresh shows, built from one read of the store. A list is
    // absent when building failed before it (the one shown stays).
    struct Lists {
        std::optional<QList<BoxData>> sceneList;
        // Left empty (and the flag set) when the list came out as the one
        // shown when the build began: apply() keeps the shown maps.
        QVariantList sceneMaps;
        bool sceneMapsLeftOut = false;
        std::optional<QList<Group>> groups;
        // Entry 0 before the search narrowed it, and the search it was
        // narrowed by (set with groups).
        Group all;
        QString search;
        std::optional<QList<BoxData>> countdownList;
        QVariantList countdownMaps;
        bool countdownMapsLeftOut = false;
        // A mode lacked its position: every mode renumbered (as shown in the
        // lists), to be stored.
        QList<BoxData> renumbered;
        // Which read of the store the lists were built from (set by the caller).
        quint64 read = 0;
    };
    static constexpr int kJumpDelayMs = 100;
    static constexpr int kMaxRecentQuickFocus = 6;

    explicit ScenePageModel(QObject *parent = nullptr);

    // Loads the recent quick-focus lengths and starts the one watch on focus
    // modes, countdowns and scenes; the page's state calls it as the shell
    // starts, the page's view when mounted (once is enough). While the
    // focus home is the current page it starts the first read with the
    // watch (the watch's first report is then dropped: the read covers it);
    // otherwise the watch's first report notes the page not current.
    Q_INVOKABLE void start();
    bool started() const { return _watch != nullptr; }

    // Rebuilds the scene list, the groups and the countdowns from the item
    // store while Global::page is "scene"; otherwise only notes that the
    // page is not current. It reads and builds on this thread, at once; the
    // page's own refreshes (its first read included) read on the item
    // store's worker and build on the work pool, and until the first read
    // lands the page has no pages (`pagesLoaded` false: the view shows its
    // header alone, never an empty page).
    //
    // Store commits of the three kinds refresh the page through a
    // RefreshGate: at most once per 250 ms, the last commit always shown,
    // read on the item store's worker. While the page is not current they
    // are only noted; the refresh when it is shown again covers them.
    Q_INVOKABLE void refresh();
    // The focus home became the current home page (a switch to it): the
    // page shows the lists of its last visit (none the first time) at once
    // while the store is read on the worker, and the read replaces them
    // unless a later refresh got there first.
    void refreshShown();
    RefreshGate *storeGate() const { return _storeGate; }
    // How many times the lists were rebuilt from the store.
    int refreshCount() const { return _refreshes; }

    int viewIndex() const { return _viewIndex; }
    void setViewIndex(int index);
    bool isJumpingToScene() const { return _isJumpingToScene; }
    const QList<BoxData> &sceneList() const { return _sceneList; }
    const QList<Group> &focusModeGroups() const { return _groups; }
    const QList<BoxData> &countdownList() const { return _countdownList; }
    QVariantList sceneListMaps() const { return _sceneMaps; }
    int pageCount() const { return int(_groups.size()); }
    bool pagesLoaded() const { return _pagesLoaded; }
    // The list model of one page, kept for the model's life (views of a
    // page that went away see it empty).
    Q_INVOKABLE ScenePageGroupModel *groupModel(int page);
    QVariantList countdownListMaps() const { return _countdownMaps; }
    QVariant selectedScene() const { return _selectedScene; }
    QString selectedSceneUuid() const;
    ObservableMap *selectedSceneData() const { return _selectedSceneData; }
    QColor selectedSceneColor() const { return _selectedSceneColor; }
    bool isSearching() const { return _isSearching; }
    QString searchText() const { return _searchText; }
    int currentPage() const { return _currentPage; }
    int quickFocusType() const { return _quickFocusType; }
    void setQuickFocusType(int type);
    int quickFocusMinute() const { return _quickFocusMinute; }
    void setQuickFocusMinute(int minutes);
    bool isStrictMode() const { return _isStrictMode; }
    const QList<int> &recentQuickFocusList() const { return _recentQuickFocus; }
    QVariantList recentQuickFocusVariant() const;
    bool isCurrentPage() const { return _isCurrentPage; }
    // The renumbering of the modes is being stored.
    bool isAssigningPositions() const { return _isAssigningPositions; }
    bool floatingButtonsVisible() const;

    // ---- Selection (the home shell and the pager) ----
    // `scene` is a scene item's envelope map, or anything else for none.
    void setSelectedScene(const QVariant &scene);
    void setSelectedSceneColor(const QColor &color);
    // No scene: no selected scene, no scene data, no scene colour.
    void resetToAllScenes();
    void clearSceneColor() { setSelectedSceneColor(QColor()); }
    // The pager settled on `page`: page 0 clears the selection, page i
    // selects scene i - 1 (its data and colour). Search stays as it is.
    Q_INVOKABLE void selectPage(int page);
    // Dims the pager, and 100 ms later shows the scene pages at `page`.
    Q_INVOKABLE void jumpToScenePage(int page);

    // ---- The tab row ----
    // The search icon: opens the search (page of all modes) or closes it,
    // clearing the text.
    Q_INVOKABLE void toggleSearch();
    // "所有" and the scene tabs (index into the scene list).
    Q_INVOKABLE void selectAllTab();
    Q_INVOKABLE void selectSceneTab(int index);
    // The gear chip: the menu panel in and out.
    Q_INVOKABLE void toggleMenu();
    // The search card's debounced text: entry 0 is narrowed from the modes
    // already read (the store is not read again).
    Q_INVOKABLE void setSearchText(const QString &text);

    // ---- Quick focus and the floating buttons ----
    // The lightning toggle: the quick-focus panel in and out.
    Q_INVOKABLE void toggleQuickFocus();
    // The start button of the quick-focus panel.
    Q_INVOKABLE void startQuickFocus();
    QCoro::Task<bool> startQuickFocusTask();
    // A recent chip: a pomodoro of that length (the list stays).
    Q_INVOKABLE void startRecentQuickFocus(int minutes);
    // The main button away from quick focus: the new-mode menu at `anchor`.
    Q_INVOKABLE void openNewFocusModeMenu(QQuickItem *anchor);
    // The focus-mode editor for a new mode of `kind` in the selected scene.
    Q_INVOKABLE void newFocusMode(const QString &kind);
    // Adds `minutes` to the recent list after a successful pomodoro start
    // (at most 6, oldest dropped, values already present stay put) and
    // stores it in the setting "recentQuickFocus".
    void noteQuickFocus(int minutes);

    // ---- Drops on a scene tab ----
    // Every dragged item is an item of this app.
    Q_INVOKABLE static bool canAcceptDrop(const QVariantList &localData);
    // Adds each dropped focus mode to the scene (by uuid) and toasts
    // "已添加到场景" per mode; other kinds are skipped. Returns how many
    // modes were written.
    Q_INVOKABLE int dropOnScene(const QString &sceneUuid, const QVariantList &localData);

    // ---- Sections ----
    // "今天", or the whole days between today and the end day, and " 天".
    Q_INVOKABLE static QString countdownDayText(qint64 endTimeMs);
    // The glyph of a notice's "icon" (a code point of the icon font, as
    // text), or "" when it is not one the icon font draws.
    Q_INVOKABLE static QString noticeIconGlyph(const QVariant &icon);
    // The empty state's text for a page.
    QString emptyText(int page) const { return emptyTextFor(page, _searchText); }
    Q_INVOKABLE static QString emptyTextFor(int page, const QString &searchText);
    // The restore chip shows: page 0 and no search text.
    bool showsDefaultsButton(int page) const { return showsDefaultsButtonFor(page, _searchText); }
    Q_INVOKABLE static bool showsDefaultsButtonFor(int page, const QString &searchText);
    Q_INVOKABLE static void loadDefaults();
    // The archived modes of a page in their sheet.
    Q_INVOKABLE void openArchived(int page);
    // The scene edit sheet.
    Q_INVOKABLE void openSceneEditor();
    // The scene's item menu at a tab.
    Q_INVOKABLE static void openSceneMenu(const QVariantMap &scene, QQuickItem *anchor);
    // The avatar: the home page "me".
    Q_INVOKABLE static void openMePage();
    // The theme chooser for the setting "focusTheme" (nothing when no
    // chooser is installed).
    Q_INVOKABLE static void chooseDefaultTheme();
    Q_INVOKABLE static bool hasThemeChooser();

    // The decoded data / metadata of an item (empty object when unreadable).
    static nlohmann::ordered_json decodedData(const BoxData &item);
    static nlohmann::ordered_json decodedMetadata(const BoxData &item);
    static QVariantMap toMap(const BoxData &item);

Q_SIGNALS:
    void viewIndexChanged();
    void isJumpingToSceneChanged();
    void listsChanged();
    void sceneListChanged();
    void countdownListChanged();
    void selectedSceneChanged();
    void selectedSceneColorChanged();
    void isSearchingChanged();
    void searchTextChanged();
    void currentPageChanged();
    void quickFocusTypeChanged();
    void quickFocusMinuteChanged();
    void recentQuickFocusListChanged();
    void isCurrentPageChanged();
    void floatingButtonsVisibleChanged();
    // The pager moves to `page` at once (a tab jump).
    void pageJumpRequested(int page);
    // Every search card empties its field (the search was closed).
    void searchCleared();

private:
    void setIsCurrentPage(bool current);
    void setIsSearching(bool searching);
    void clearSearchIfSet();
    void selectScene(const BoxData &scene);
    // Gives every mode its position in the order of its start time, as of
    // `nowMs` (safe on any thread).
    static void assignPositions(QList<BoxData> &modes, qint64 nowMs);
    // Stores the renumbered modes in one write, on the store's worker,
    // unless the lists came from a read that may have been taken before
    // the last renumbering was stored (`read`, as Lists::read).
    void storePositions(QList<BoxData> modes, quint64 read);
    // Entry 0 narrowed to the modes whose stored text holds `search`.
    static Group narrowed(const Group &all, const QString &search);
    // Narrows entry 0 again to the current search and tells its views.
    void narrowToSearch();
    void publish();
    void onStoreChanged();
    QCoro::Task<> refreshOnWorker();
    // Reads `condition` on the item store's worker and, from there, builds
    // the lists of the rows on the work pool (buildLists' arguments).
    static QCoro::Task<QFuture<Lists>> readAndBuild(QueryCondition condition, QString search, QDate today,
                                                    qint64 nowMs, QList<BoxData> shownScenes,
                                                    QList<BoxData> shownCountdowns);
    // Steps 2 to 12 of a refresh over one read of the page's three kinds.
    void rebuild(const QList<BoxData> &items, quint64 read);
    // Steps 2 to 11, touching nothing but its arguments (safe on any
    // thread); when a mode lacks its position all are renumbered, changed as
    // of `nowMs`, and listed in `renumbered` for the caller to store.
    // `shownScenes` and `shownCountdowns` are the lists shown: a list that
    // comes out the same is not made into maps again.
    static Lists buildLists(QList<BoxData> items, const QString &search, QDate today, qint64 nowMs,
                            const QList<BoxData> &shownScenes = {}, const QList<BoxData> &shownCountdowns = {});
    // Step 12: puts the built lists in place and tells the views.
    void apply(Lists &&lists);
    void publishModels();
    void publishUnread();
    // The watch's first report came while the first read was on its way:
    // handled now that the page has its lists.
    void requestReportAfterFirstRead();

    int _viewIndex = 0;
    bool _isJumpingToScene = false;
    QList<BoxData> _sceneList;
    QList<Group> _groups;
    // Entry 0 before the search narrows it.
    Group _all;
    QList<BoxData> _countdownList;
    QVariantList _sceneMaps;
    QList<ScenePageGroupModel *> _pageModels;
    bool _pagesLoaded = false;
    QVariantList _countdownMaps;
    QVariant _selectedScene;
    ObservableMap *_selectedSceneData;
    QColor _selectedSceneColor;
    bool _isSearching = false;
    QString _searchText;
    int _currentPage = 0;
    int _quickFocusType = 0;
    int _quickFocusMinute = 40;
    bool _isStrictMode = false;
    QList<int> _recentQuickFocus;
    bool _isCurrentPage = true;
    bool _isAssigningPositions = false;
    bool _lastButtonsVisible = true;
    QPointer<BoxDataWatch> _watch;
    RefreshGate *_storeGate;
    bool _firstReportDue = false;
    // The first read started with the watch: its first report is dropped.
    bool _firstReportCovered = false;
    bool _reportAfterFirstRead = false;
    quint64 _refreshSerial = 0;
    // Reads of the store started, and how many had started when the last
    // renumbering was handed to the store.
    quint64 _reads = 0;
    quint64 _renumberedAfterRead = 0;
    int _refreshes = 0;
};
