#include "scene_page_model.h"

#include <QFontMetricsF>
#include <QJsonDocument>
#include <QQuickItem>
#include <algorithm>
#include <limits>
#include <qcoro/qcorofuture.h>
#include <utility>

#include "focus_mode_defaults.h"
#include "global.h"
#include "localization/better_localization.h"
#include "packages/better_useful_extensions/useful_extensions.h"
#include "page/box/box_dialog/box_dialog.h"
#include "page/box/box_dialog/box_editors.h"
#include "page/box/box_item/box_item_drop.h"
#include "page/route/app_theme.h"
#include "page/scene/focus/focus_json.h"
#include "page/schedule/store/box_data_tool.h"
#include "page/schedule/store/box_database_helper.h"
#include "page/schedule/store/object_collection.h"
#include "page/schedule/store/object_store.h"
#include "page/vorrin/vorrin_store_page_state.h"
#include "scene_page_log.h"
#include "scene_sheets.h"
#include "utils/clock.h"
#include "utils/dialog_helper.h"
#include "utils/popup_menu_helper.h"
#include "utils/refresh_gate.h"
#include "utils/settings.h"
#include "utils/ui_bridge.h"
#include "utils/work_pool.h"

using Json = nlohmann::ordered_json;

namespace {

const QString kPomodoro = QStringLiteral("番茄计时");
const QString kCountUp = QStringLiteral("正计时");

Settings *settings() { return Global::instance()->settings(); }

double numberOr0(const Json &map, const char *key) {
    const auto it = map.is_object() ? map.find(key) : map.end();
    return it != map.end() && it->is_number() ? it->get<double>() : 0.0;
}

bool isPinned(const Json &metadata) {
    const auto it = metadata.find("sticky_on_top");
    return it != metadata.end() && it->is_string() && it->get<std::string>() == "true";
}

// Only the JSON boolean true archives a mode.
bool isArchived(const Json &metadata) {
    const auto it = metadata.find("archive");
    return it != metadata.end() && it->is_boolean() && it->get<bool>();
}

QVariant jsonToVariant(const Json &json) { return FocusJson::toVariant(json); }

void storeDetached(BoxData item) {
    [](BoxData i) -> QCoro::Task<> {
        try {
            co_await BoxDataTool::set(i);
        } catch (const std::exception &e) {
            qCWarning(lcScenePage, "storing %s failed: %s", qPrintable(i.uuid), e.what());
        }
    }(std::move(item));
}

// The kinds the page shows, read and watched together.
QueryCondition pageKinds() {
    return BoxData_::type.oneOf({QStringLiteral("focusMode"), QStringLiteral("countdown"), QStringLiteral("scene")});
}

// The lists hold the same items, stored alike, in the same order.
bool sameStoredItems(const QList<BoxData> &a, const QList<BoxData> &b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const BoxData &x = a[i];
        const BoxData &y = b[i];
        if (x.uuid != y.uuid || x.changeTime != y.changeTime || x.data != y.data || x.metadata != y.metadata ||
            x.type != y.type || x.startTime != y.startTime || x.endTime != y.endTime)
            return false;
    }
    return true;
}

// What a refresh reads: scenes and focus modes, and only the countdowns
// ending today or later (what the build keeps): a store of thousands of past
// ones is neither read nor checked date by date.
QueryCondition shownKinds() {
    const qint64 todayStart = Clock::instance()->now().date().startOfDay().toMSecsSinceEpoch();
    return BoxData_::type.oneOf({QStringLiteral("focusMode"), QStringLiteral("scene")}) |
           (BoxData_::type.equals(QStringLiteral("countdown")) &
            BoxData_::endTime.between(todayStart, std::numeric_limits<qint64>::max()));
}

QVariantList mapsOf(const QList<BoxData> &items) {
    QVariantList out;
    out.reserve(items.size());
    for (const BoxData &item : items)
        out << ScenePageModel::toMap(item);
    return out;
}

} // namespace

ScenePageModel::ScenePageModel(QObject *parent)
    : QObject(parent), _selectedSceneData(new ObservableMap(this)),
      _storeGate(new RefreshGate([this] { refreshOnWorker(); }, this)) {
    _isStrictMode = settings()->get(QStringLiteral("strictMode")) == QLatin1String("true");
    _groups = {Group{}};
    publish();
    connect(_selectedSceneData, &ObservableMap::revisionChanged, this, [this] {
        if (floatingButtonsVisible() != _lastButtonsVisible) {
            _lastButtonsVisible = !_lastButtonsVisible;
            Q_EMIT floatingButtonsVisibleChanged();
        }
    });
    auto buttons = [this] {
        if (floatingButtonsVisible() != _lastButtonsVisible) {
            _lastButtonsVisible = !_lastButtonsVisible;
            Q_EMIT floatingButtonsVisibleChanged();
        }
    };
    connect(this, &ScenePageModel::viewIndexChanged, this, buttons);
    // The page set to "scene" without a home-page switch (start-up, links):
    // the lists are rebuilt once, after the switch's own refresh would have
    // run.
    connect(Global::instance(), &Global::pageChanged, this, [this] {
        if (_isCurrentPage || Global::instance()->page() != QLatin1String("scene"))
            return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!_isCurrentPage)
                    refreshShown();
            },
            Qt::QueuedConnection);
    });
    connect(this, &ScenePageModel::selectedSceneChanged, this, buttons);
}

Json ScenePageModel::decodedData(const BoxData &item) {
    Json data = Json::parse(toStdUtf8(item.data), nullptr, false);
    return data.is_object() ? data : Json::object();
}

Json ScenePageModel::decodedMetadata(const BoxData &item) {
    try {
        const Json &metadata = item.metadataMap.get();
        return metadata.is_object() ? metadata : Json::object();
    } catch (const std::exception &) {
        return Json::object();
    }
}

QVariantMap ScenePageModel::toMap(const BoxData &item) { return jsonToVariant(item.toJson()).toMap(); }

void ScenePageModel::start() {
    if (_watch)
        return;
    // The recent quick-focus lengths.
    _recentQuickFocus.clear();
    const Json recent = Json::parse(toStdUtf8(settings()->get(QStringLiteral("recentQuickFocus"))), nullptr, false);
    if (recent.is_array())
        for (const Json &value : recent)
            if (value.is_number())
                _recentQuickFocus << int(value.get<double>());
    Q_EMIT recentQuickFocusListChanged();
    // One watch on the three kinds; its first event fills the page.
    try {
        _watch = BoxDataTool::watch(pageKinds(), this);
        _watch->setKinds({QStringLiteral("focusMode"), QStringLiteral("countdown"), QStringLiteral("scene")});
    } catch (const std::exception &e) {
        qCWarning(lcScenePage, "the focus home cannot watch the item store: %s", e.what());
        return;
    }
    connect(_watch, &BoxDataWatch::changed, this, &ScenePageModel::onStoreChanged);
    if (_reads == 0 && Global::instance()->page() == QLatin1String("scene")) {
        // The first read starts with the watch: it covers every commit
        // before it, and the watch every commit after, so the watch's own
        // first report adds nothing. Started while the page is being built,
        // it lands before the page's first frame on a store of usual size.
        _firstReportCovered = true;
        refreshShown();
    } else {
        _firstReportDue = true;
    }
}

void ScenePageModel::refresh() {
    // 1. Only while the focus home is the current home page.
    if (Global::instance()->page() != QLatin1String("scene")) {
        setIsCurrentPage(false);
        _storeGate->setShown(false);
        return;
    }
    setIsCurrentPage(true);
    // This read covers every commit so far: a coalesced refresh still owed
    // or reading on the worker has nothing to add.
    _storeGate->cancel();
    _storeGate->setShown(true);
    ++_refreshSerial;
    const quint64 read = ++_reads;
    QList<BoxData> items;
    try {
        items = BoxDataTool::getMany(shownKinds());
    } catch (const std::exception &e) {
        qCWarning(lcScenePage, "the focus home could not read the item store: %s", e.what());
        publishUnread();
        return;
    }
    rebuild(items, read);
}

void ScenePageModel::refreshShown() {
    if (Global::instance()->page() != QLatin1String("scene")) {
        // A hidden page only notes it.
        refresh();
        return;
    }
    setIsCurrentPage(true);
    // The worker's read covers every commit so far.
    _storeGate->cancel();
    _storeGate->setShown(true);
    refreshOnWorker();
}

// A failed read keeps the lists as they were.
void ScenePageModel::publishUnread() {
    ++_refreshes;
    _pagesLoaded = true;
    publish();
    requestReportAfterFirstRead();
}

void ScenePageModel::requestReportAfterFirstRead() {
    if (!_reportAfterFirstRead)
        return;
    _reportAfterFirstRead = false;
    onStoreChanged();
}

void ScenePageModel::onStoreChanged() {
    if (_firstReportCovered) {
        // The first report, or a commit's that came before it: either way
        // the other one still comes and reads.
        _firstReportCovered = false;
        return;
    }
    if (_firstReportDue) {
        _firstReportDue = false;
        if (!_pagesLoaded) {
            if (_reads == 0) {
                // Nothing read yet: the first read, on the worker. The
                // page shows its header until the lists land.
                refreshShown();
            } else {
                // The page's first showing is reading already, from before
                // the watch began: once it has landed, this report reads
                // again like any commit, covering what came between the
                // two. Started now, it would drop that first read.
                _reportAfterFirstRead = true;
            }
            return;
        }
        // A read (the page's first showing) already filled the page: the
        // report goes to the worker like any commit, covering what came
        // between the two.
    }
    if (Global::instance()->page() != QLatin1String("scene")) {
        // Hidden: owed until the page is shown, when refresh() reads it all.
        setIsCurrentPage(false);
        _storeGate->setShown(false);
    }
    _storeGate->request();
}

QCoro::Task<> ScenePageModel::refreshOnWorker() {
    if (Global::instance()->page() != QLatin1String("scene")) {
        setIsCurrentPage(false);
        _storeGate->setShown(false);
        _storeGate->request();
        co_return;
    }
    const quint64 serial = ++_refreshSerial;
    QPointer<ScenePageModel> self(this);
    const quint64 readNumber = ++_reads;
    // The store is read on its worker, and the lists are built from there
    // on the pool: decoding, sorting and grouping never wait for this thread
    // to take the rows first. The lists are handed back whole and put in
    // place here in one step.
    const QDateTime now = Clock::instance()->now();
    std::optional<QFuture<Lists>> future;
    try {
        future = co_await readAndBuild(shownKinds(), _searchText, now.date(), now.toMSecsSinceEpoch(), _sceneList,
                                       _countdownList);
    } catch (const std::exception &e) {
        qCWarning(lcScenePage, "the focus home could not read the item store: %s", e.what());
    }
    Lists built;
    bool read = false;
    if (future) {
        co_await qCoro(*future).waitForFinished();
        if (future->isCanceled() || future->resultCount() == 0)
            co_return; // the pool is gone: the app is closing
        // Taken out of the future: the watcher that awaited it is deleted
        // later, and with it a result still stored there, which by then may
        // hold the last reference to lists that the pool was to free.
        built = future->takeResult();
        read = true;
    }
    const auto letGo = [&built] { WorkPool::start([built = std::move(built)]() mutable { built = Lists(); }); };
    if (!self || serial != _refreshSerial) {
        // Gone, or a later refresh is on its way or shown.
        letGo();
        co_return;
    }
    if (Global::instance()->page() != QLatin1String("scene")) {
        // Hidden meanwhile: shown again, the page reads afresh.
        letGo();
        setIsCurrentPage(false);
        _storeGate->setShown(false);
        _storeGate->request();
        co_return;
    }
    if (!read) {
        publishUnread();
        co_return;
    }
    built.read = readNumber;
    apply(std::move(built));
}

QCoro::Task<QFuture<ScenePageModel::Lists>> ScenePageModel::readAndBuild(QueryCondition condition, QString search,
                                                                         QDate today, qint64 nowMs,
                                                                         QList<BoxData> shownScenes,
                                                                         QList<BoxData> shownCountdowns) {
    // As BoxDataTool::readMany reads: the items not marked deleted.
    auto job = [condition = std::move(condition) & BoxData_::notDeleted(), search, today, nowMs, shownScenes,
                shownCountdowns](ObjectStore &connection) {
        QList<BoxData> items = ObjectQuery<BoxData>(&connection, condition).find();
        return WorkPool::run([items = std::move(items), search, today, nowMs, shownScenes, shownCountdowns]() mutable {
            return buildLists(std::move(items), search, today, nowMs, shownScenes, shownCountdowns);
        });
    };
    co_return co_await BoxDatabaseHelper::instance()->store().onWorker(job);
}

void ScenePageModel::rebuild(const QList<BoxData> &items, quint64 read) {
    const QDateTime now = Clock::instance()->now();
    Lists lists = buildLists(items, _searchText, now.date(), now.toMSecsSinceEpoch(), _sceneList, _countdownList);
    lists.read = read;
    apply(std::move(lists));
}

ScenePageModel::Lists ScenePageModel::buildLists(QList<BoxData> items, const QString &search, QDate today,
                                                 qint64 nowMs, const QList<BoxData> &shownScenes,
                                                 const QList<BoxData> &shownCountdowns) {
    Lists out;
    // One query in id order, split by kind (each kind stays in id order).
    QList<BoxData> scenes, modes, countdownItems;
    for (const BoxData &item : std::as_const(items)) {
        if (item.type == QLatin1String("scene"))
            scenes << item;
        else if (item.type == QLatin1String("focusMode"))
            modes << item;
        else if (item.type == QLatin1String("countdown"))
            countdownItems << item;
    }
    try {
        // 3, 4. Focus modes; renumber all when one lacks a position (the
        // caller stores them).
        bool missingPosition = false;
        for (const BoxData &mode : std::as_const(modes))
            if (!decodedMetadata(mode).contains("position"))
                missingPosition = true;
        items = {};

        // 2. Scenes by position (stable).
        QList<double> scenePositions;
        for (const BoxData &scene : std::as_const(scenes))
            scenePositions << numberOr0(decodedMetadata(scene), "position");
        QList<int> sceneOrder(scenes.size());
        std::iota(sceneOrder.begin(), sceneOrder.end(), 0);
        std::stable_sort(sceneOrder.begin(), sceneOrder.end(),
                         [&](int a, int b) { return scenePositions[a] < scenePositions[b]; });
        QList<BoxData> sceneList;
        sceneList.reserve(scenes.size());
        for (int i : sceneOrder)
            sceneList << scenes[i];
        if (sameStoredItems(sceneList, shownScenes))
            out.sceneMapsLeftOut = true;
        else
            out.sceneMaps = mapsOf(sceneList);
        out.sceneList = std::move(sceneList);
        const QList<BoxData> &orderedScenes = *out.sceneList;

        if (missingPosition) {
            assignPositions(modes, nowMs);
            out.renumbered = modes;
        }

        // 5. Pinned first, then by position (stable).
        struct Entry {
            BoxData item;
            Json metadata;
            bool pinned;
            double position;
        };
        QList<Entry> entries;
        entries.reserve(modes.size());
        for (const BoxData &mode : std::as_const(modes)) {
            Json metadata = decodedMetadata(mode);
            const bool pinned = isPinned(metadata);
            const double position = numberOr0(metadata, "position");
            entries.append(Entry{mode, std::move(metadata), pinned, position});
        }
        std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
            if (a.pinned != b.pinned)
                return a.pinned;
            return a.position < b.position;
        });

        // 6, 7. Normal and archived lists; one empty entry per scene.
        Group all;
        QList<const Entry *> normalEntries, archivedEntries;
        for (const Entry &entry : entries)
            (isArchived(entry.metadata) ? archivedEntries : normalEntries) << &entry;
        all.normal.reserve(normalEntries.size());
        for (const Entry *entry : normalEntries)
            all.normal << entry->item;
        all.archive.reserve(archivedEntries.size());
        for (const Entry *entry : archivedEntries)
            all.archive << entry->item;
        // 8. Search narrows entry 0 only.
        QList<Group> groups{narrowed(all, search)};
        out.all = std::move(all);
        out.search = search;
        for (qsizetype i = 0; i < orderedScenes.size(); ++i)
            groups << Group{};

        // 9. Each mode joins the entries of the existing scenes it names.
        QHash<QString, int> sceneIndex;
        for (int i = 0; i < orderedScenes.size(); ++i)
            sceneIndex.insert(orderedScenes[i].uuid, i + 1);
        auto place = [&](const Entry *entry, bool archived) {
            const auto scenesOf = entry->metadata.find("scene");
            if (scenesOf == entry->metadata.end() || !scenesOf->is_array())
                return;
            for (const Json &uuid : *scenesOf) {
                if (!uuid.is_string())
                    continue;
                const int index = sceneIndex.value(fromStdUtf8(uuid.get<std::string>()), -1);
                if (index < 0)
                    continue;
                (archived ? groups[index].archive : groups[index].normal) << entry->item;
            }
        };
        for (const Entry *entry : normalEntries)
            place(entry, false);
        for (const Entry *entry : archivedEntries)
            place(entry, true);
        // 10.
        out.groups = std::move(groups);

        // 11. Countdowns ending today or later: pinned first, then by end.
        struct Countdown {
            BoxData item;
            bool pinned;
            qint64 endSecond;
        };
        QList<Countdown> countdowns;
        for (const BoxData &countdown : std::as_const(countdownItems)) {
            if (!countdown.endTime || BoxData::toLocalDateTime(*countdown.endTime).date() < today)
                continue;
            countdowns.append(Countdown{countdown, isPinned(decodedMetadata(countdown)), *countdown.endTime / 1000});
        }
        std::stable_sort(countdowns.begin(), countdowns.end(), [](const Countdown &a, const Countdown &b) {
            if (a.pinned != b.pinned)
                return a.pinned;
            return a.endSecond < b.endSecond;
        });
        QList<BoxData> countdownList;
        countdownList.reserve(countdowns.size());
        for (const Countdown &countdown : countdowns)
            countdownList << countdown.item;
        if (sameStoredItems(countdownList, shownCountdowns))
            out.countdownMapsLeftOut = true;
        else
            out.countdownMaps = mapsOf(countdownList);
        out.countdownList = std::move(countdownList);
    } catch (const std::exception &e) {
        qCWarning(lcScenePage, "the focus home could not read the item store: %s", e.what());
    }
    return out;
}

void ScenePageModel::apply(Lists &&lists) {
    // What this refresh replaces is let go of on the pool: thousands of
    // items and maps are not freed on this thread. A scene or countdown
    // list that came back as it was is kept with its maps, and its views
    // are not told: they make nothing again.
    Lists old;
    bool scenesChanged = false;
    bool countdownsChanged = false;
    if (lists.sceneList && !sameStoredItems(_sceneList, *lists.sceneList)) {
        if (lists.sceneMapsLeftOut)
            lists.sceneMaps = mapsOf(*lists.sceneList);
        old.sceneList = std::exchange(_sceneList, std::move(*lists.sceneList));
        old.sceneMaps = std::exchange(_sceneMaps, std::move(lists.sceneMaps));
        scenesChanged = true;
    }
    if (lists.groups) {
        // Typed while the lists were built: narrowed to what the field holds now.
        if (lists.search != _searchText)
            lists.groups->first() = narrowed(lists.all, _searchText);
        old.groups = std::exchange(_groups, std::move(*lists.groups));
        old.all = std::exchange(_all, std::move(lists.all));
    }
    QList<BoxData> renumbered = std::move(lists.renumbered);
    if (lists.countdownList && !sameStoredItems(_countdownList, *lists.countdownList)) {
        if (lists.countdownMapsLeftOut)
            lists.countdownMaps = mapsOf(*lists.countdownList);
        old.countdownList = std::exchange(_countdownList, std::move(*lists.countdownList));
        old.countdownMaps = std::exchange(_countdownMaps, std::move(lists.countdownMaps));
        countdownsChanged = true;
    }
    // 12.
    ++_refreshes;
    _pagesLoaded = true;
    if (!renumbered.isEmpty())
        storePositions(std::move(renumbered), lists.read);
    if (scenesChanged)
        Q_EMIT sceneListChanged();
    if (countdownsChanged)
        Q_EMIT countdownListChanged();
    publishModels();
    WorkPool::start([old = std::move(old), lists = std::move(lists)]() mutable {
        old = Lists();
        lists = Lists();
    });
    requestReportAfterFirstRead();
}

void ScenePageModel::assignPositions(QList<BoxData> &modes, qint64 nowMs) {
    QList<int> order(modes.size());
    std::iota(order.begin(), order.end(), 0);
    QList<double> starts;
    for (const BoxData &mode : modes)
        starts << numberOr0(decodedMetadata(mode), "startTime");
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return starts[a] < starts[b]; });
    for (int i = 0; i < order.size(); ++i) {
        BoxData &mode = modes[order[i]];
        Json metadata = decodedMetadata(mode);
        metadata["position"] = i;
        mode.metadata = fromStdUtf8(metadata.dump());
        mode.metadataMap = metadata;
        // As a store of the mode alone would stamp it.
        mode.changeTime = nowMs;
    }
}

void ScenePageModel::storePositions(QList<BoxData> modes, quint64 read) {
    // One renumbering at a time: a read that may have been taken before the
    // last one was stored finds the same modes without positions; the reads
    // after it (queued behind it on the store's worker, or after its
    // commit) see what it stored.
    if (_isAssigningPositions || read <= _renumberedAfterRead)
        return;
    // A mode with reminders is stored alone, as its reminders are pushed
    // (and an empty list dropped) only by a single store.
    QList<BoxData> plain;
    plain.reserve(modes.size());
    for (BoxData &mode : modes) {
        if (decodedMetadata(mode).contains("reminder"))
            storeDetached(std::move(mode));
        else
            plain << std::move(mode);
    }
    _renumberedAfterRead = _reads;
    if (plain.isEmpty())
        return;
    _isAssigningPositions = true;
    [](QPointer<ScenePageModel> self, QList<BoxData> rows) -> QCoro::Task<> {
        try {
            co_await BoxDataTool::setMany(rows);
        } catch (const std::exception &e) {
            qCWarning(lcScenePage, "storing the modes' positions failed: %s", e.what());
        }
        if (self)
            self->_isAssigningPositions = false;
    }(this, std::move(plain));
}

ScenePageModel::Group ScenePageModel::narrowed(const Group &all, const QString &search) {
    if (search.trimmed().isEmpty())
        return all;
    // The raw data text then the metadata text, exactly as typed.
    auto matches = [&](const BoxData &item) { return (item.data + item.metadata).contains(search); };
    Group out;
    for (const BoxData &item : all.normal)
        if (matches(item))
            out.normal << item;
    for (const BoxData &item : all.archive)
        if (matches(item))
            out.archive << item;
    return out;
}

void ScenePageModel::narrowToSearch() {
    if (!_pagesLoaded || _groups.isEmpty())
        return;
    Group old = std::exchange(_groups.first(), narrowed(_all, _searchText));
    if (!_pageModels.isEmpty())
        _pageModels.first()->setItems(_groups.first().normal, int(_groups.first().archive.size()));
    // Let go of on the pool, as a refresh does.
    WorkPool::start([old = std::move(old)]() mutable { old = Group(); });
}

ScenePageGroupModel *ScenePageModel::groupModel(int page) {
    if (page < 0)
        return nullptr;
    while (_pageModels.size() <= page) {
        auto *model = new ScenePageGroupModel(this);
        const qsizetype i = _pageModels.size();
        if (i < _groups.size())
            model->setItems(_groups[i].normal, int(_groups[i].archive.size()));
        _pageModels << model;
    }
    return _pageModels[page];
}

void ScenePageModel::publish() {
    _sceneMaps = mapsOf(_sceneList);
    _countdownMaps = mapsOf(_countdownList);
    Q_EMIT sceneListChanged();
    Q_EMIT countdownListChanged();
    publishModels();
}

void ScenePageModel::publishModels() {
    for (qsizetype i = 0; i < _pageModels.size(); ++i) {
        if (i < _groups.size())
            _pageModels[i]->setItems(_groups[i].normal, int(_groups[i].archive.size()));
        else
            _pageModels[i]->setItems({}, 0);
    }
    Q_EMIT listsChanged();
}

void ScenePageModel::setIsCurrentPage(bool current) {
    if (_isCurrentPage == current)
        return;
    _isCurrentPage = current;
    Q_EMIT isCurrentPageChanged();
}

void ScenePageModel::setViewIndex(int index) {
    if (_viewIndex == index)
        return;
    _viewIndex = index;
    Q_EMIT viewIndexChanged();
}

QString ScenePageModel::selectedSceneUuid() const {
    return _selectedScene.toMap().value(QStringLiteral("uuid")).toString();
}

void ScenePageModel::setSelectedScene(const QVariant &scene) {
    if (_selectedScene == scene && _selectedScene.isValid() == scene.isValid())
        return;
    _selectedScene = scene;
    Q_EMIT selectedSceneChanged();
}

void ScenePageModel::setSelectedSceneColor(const QColor &color) {
    if (_selectedSceneColor == color)
        return;
    _selectedSceneColor = color;
    Q_EMIT selectedSceneColorChanged();
}

void ScenePageModel::resetToAllScenes() {
    // The pager follows, so that the page shown and the selection agree.
    if (_currentPage != 0) {
        _currentPage = 0;
        Q_EMIT currentPageChanged();
        Q_EMIT pageJumpRequested(0);
    }
    setSelectedScene(QVariant());
    _selectedSceneData->clear();
    clearSceneColor();
}

void ScenePageModel::selectScene(const BoxData &scene) {
    setSelectedScene(toMap(scene));
    _selectedSceneData->assign(jsonToVariant(decodedData(scene)).toMap());
    const Json metadata = decodedMetadata(scene);
    const auto color = metadata.find("color");
    setSelectedSceneColor(color != metadata.end() && color->is_string()
                              ? BetterStringExtension::toColor(fromStdUtf8(color->get<std::string>()))
                              : QColor());
}

void ScenePageModel::selectPage(int page) {
    if (page < 0 || page > _sceneList.size())
        return;
    if (_currentPage != page) {
        _currentPage = page;
        Q_EMIT currentPageChanged();
    }
    if (page == 0)
        resetToAllScenes();
    else
        selectScene(_sceneList[page - 1]);
}

void ScenePageModel::jumpToScenePage(int page) {
    _isJumpingToScene = true;
    Q_EMIT isJumpingToSceneChanged();
    Clock::singleShot(kJumpDelayMs, this, [this, page] {
        setViewIndex(0);
        Q_EMIT pageJumpRequested(page);
        selectPage(page);
        _isJumpingToScene = false;
        Q_EMIT isJumpingToSceneChanged();
    });
}

void ScenePageModel::setIsSearching(bool searching) {
    if (_isSearching == searching)
        return;
    _isSearching = searching;
    Q_EMIT isSearchingChanged();
}

void ScenePageModel::clearSearchIfSet() {
    if (_searchText.trimmed().isEmpty())
        return;
    _searchText.clear();
    Q_EMIT searchTextChanged();
    Q_EMIT searchCleared();
    narrowToSearch();
}

void ScenePageModel::toggleSearch() {
    setIsSearching(!_isSearching);
    if (_isSearching) {
        resetToAllScenes();
        jumpToScenePage(0);
    } else {
        _searchText.clear();
        Q_EMIT searchTextChanged();
        Q_EMIT searchCleared();
        narrowToSearch();
    }
}

void ScenePageModel::selectAllTab() {
    resetToAllScenes();
    jumpToScenePage(0);
    setIsSearching(false);
    clearSearchIfSet();
}

void ScenePageModel::selectSceneTab(int index) {
    if (index < 0 || index >= _sceneList.size())
        return;
    selectScene(_sceneList[index]);
    jumpToScenePage(index + 1);
    setIsSearching(false);
    clearSearchIfSet();
}

void ScenePageModel::toggleMenu() { setViewIndex(_viewIndex == 3 ? 0 : 3); }

void ScenePageModel::setSearchText(const QString &text) {
    if (_searchText == text)
        return;
    _searchText = text;
    Q_EMIT searchTextChanged();
    narrowToSearch();
}

// ---- Quick focus ---------------------------------------------------------------------

void ScenePageModel::setQuickFocusType(int type) {
    if (_quickFocusType == type)
        return;
    _quickFocusType = type;
    Q_EMIT quickFocusTypeChanged();
}

void ScenePageModel::setQuickFocusMinute(int minutes) {
    if (_quickFocusMinute == minutes)
        return;
    _quickFocusMinute = minutes;
    Q_EMIT quickFocusMinuteChanged();
}

QVariantList ScenePageModel::recentQuickFocusVariant() const {
    QVariantList out;
    for (int minutes : _recentQuickFocus)
        out << minutes;
    return out;
}

bool ScenePageModel::floatingButtonsVisible() const {
    if (_viewIndex != 0 && _viewIndex != 1)
        return false;
    return _selectedSceneData->value(QStringLiteral("themeId")).toString().isEmpty();
}

void ScenePageModel::toggleQuickFocus() { setViewIndex(_viewIndex == 1 ? 0 : 1); }

void ScenePageModel::startQuickFocus() {
    [](QPointer<ScenePageModel> self) -> QCoro::Task<> {
        if (self)
            co_await self->startQuickFocusTask();
    }(this);
}

QCoro::Task<bool> ScenePageModel::startQuickFocusTask() {
    QPointer<ScenePageModel> self(this);
    const int type = _quickFocusType;
    const int minutes = _quickFocusMinute;
    bool started = false;
    try {
        started = co_await Global::startQuickFocus(type != 0 ? kCountUp : kPomodoro, minutes, _isStrictMode);
    } catch (const std::exception &e) {
        qCWarning(lcScenePage, "quick focus did not start: %s", e.what());
    }
    if (started && type == 0 && self)
        self->noteQuickFocus(minutes);
    co_return started;
}

void ScenePageModel::noteQuickFocus(int minutes) {
    if (_recentQuickFocus.contains(minutes))
        return;
    while (_recentQuickFocus.size() >= kMaxRecentQuickFocus)
        _recentQuickFocus.removeFirst();
    _recentQuickFocus << minutes;
    Json list = Json::array();
    for (int value : _recentQuickFocus)
        list.push_back(value);
    settings()->setValue(QStringLiteral("recentQuickFocus"), fromStdUtf8(list.dump()));
    Q_EMIT recentQuickFocusListChanged();
}

void ScenePageModel::startRecentQuickFocus(int minutes) {
    setQuickFocusMinute(minutes);
    [](int m) -> QCoro::Task<> {
        try {
            co_await Global::startQuickFocus(kPomodoro, m);
        } catch (const std::exception &e) {
            qCWarning(lcScenePage, "quick focus did not start: %s", e.what());
        }
    }(minutes);
}

void ScenePageModel::openNewFocusModeMenu(QQuickItem *anchor) {
    QRectF rect;
    if (anchor)
        rect = anchor->mapRectToScene(QRectF(0, 0, anchor->width(), anchor->height()));
    QPointer<ScenePageModel> self(this);
    QList<PopupMenuEntry> entries;
    entries << PopupMenuEntry{PopupMenuEntry::Section, i18n(QStringLiteral("新建专注模式")), {}, true, {}};
    // The kinds' icons: the timer in red, the time-lapse in blue.
    PopupMenuEntry pomodoro{PopupMenuEntry::Item, i18n(kPomodoro), QStringLiteral("\ue425"), true, [self] {
                                if (self)
                                    self->newFocusMode(kPomodoro);
                            }};
    pomodoro.iconColor = QColor(0xFFF44336);
    PopupMenuEntry countUp{PopupMenuEntry::Item, i18n(kCountUp), QStringLiteral("\ue422"), true, [self] {
                               if (self)
                                   self->newFocusMode(kCountUp);
                           }};
    countUp.iconColor = QColor(0xFF2196F3);
    entries << pomodoro << countUp;
    PopupMenuHelper::show(rect, entries);
}

void ScenePageModel::newFocusMode(const QString &kind) {
    std::optional<BoxData> scene;
    const QString uuid = selectedSceneUuid();
    for (const BoxData &candidate : _sceneList)
        if (!uuid.isEmpty() && candidate.uuid == uuid)
            scene = candidate;
    BoxEditors::instance()->editFocusMode(kind, std::nullopt, scene);
}

// ---- Drops -------------------------------------------------------------------------------

bool ScenePageModel::canAcceptDrop(const QVariantList &localData) {
    if (localData.isEmpty())
        return false;
    for (const QVariant &data : localData)
        if (data.typeId() != QMetaType::QVariantMap || !BoxItemDrop::readLocalData(data))
            return false;
    return true;
}

int ScenePageModel::dropOnScene(const QString &sceneUuid, const QVariantList &localData) {
    int written = 0;
    for (const QVariant &data : localData) {
        std::optional<BoxData> item = BoxItemDrop::readLocalData(data);
        if (!item || item->type != QLatin1String("focusMode"))
            continue;
        Json metadata = decodedMetadata(*item);
        Json scenes = metadata.contains("scene") && metadata["scene"].is_array() ? metadata["scene"] : Json::array();
        scenes.push_back(toStdUtf8(sceneUuid));
        Json unique = Json::array();
        for (const Json &uuid : scenes)
            if (std::find(unique.begin(), unique.end(), uuid) == unique.end())
                unique.push_back(uuid);
        metadata["scene"] = unique;
        item->metadata = fromStdUtf8(metadata.dump());
        item->metadataMap = metadata;
        storeDetached(*item);
        UiBridge::instance()->toast(i18n(QStringLiteral("已添加到场景")), 2000);
        ++written;
    }
    BoxItemDrop::reportHandled();
    return written;
}

// ---- Sections ------------------------------------------------------------------------------

QString ScenePageModel::noticeIconGlyph(const QVariant &icon) {
    const QString text = icon.toString();
    bool ok = false;
    const uint code = text.toUInt(&ok);
    if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return QString();
    static const QFontMetricsF iconFont{QFont(AppTheme::instance()->iconFontFamily())};
    if (!iconFont.inFontUcs4(code))
        return QString();
    const char32_t codePoint = code;
    return QString::fromUcs4(&codePoint, 1);
}

QString ScenePageModel::countdownDayText(qint64 endTimeMs) {
    const QDate today = Clock::instance()->now().date();
    const QDate end = BoxData::toLocalDateTime(endTimeMs).date();
    const qint64 days = qAbs(today.daysTo(end));
    if (days == 0)
        return i18n(QStringLiteral("今天"));
    return QString::number(days) + QStringLiteral(" 天");
}

QString ScenePageModel::emptyTextFor(int page, const QString &searchText) {
    if (!searchText.trimmed().isEmpty())
        return i18n(QStringLiteral("未搜索到相关结果"));
    QString text = i18n(QStringLiteral("该场景为空\n\n点击右下角 “+” 添加内容"));
    if (page == 0)
        text += i18n(QStringLiteral("\n或"));
    return text;
}

bool ScenePageModel::showsDefaultsButtonFor(int page, const QString &searchText) {
    return page == 0 && searchText.trimmed().isEmpty();
}

void ScenePageModel::loadDefaults() { FocusModeDefaults::load(); }

void ScenePageModel::openArchived(int page) {
    if (page < 0 || page >= _groups.size())
        return;
    SceneSheets::showArchived(mapsOf(_groups[page].archive));
}

void ScenePageModel::openSceneEditor() { SceneSheets::showSceneEditor(_sceneMaps); }

void ScenePageModel::openSceneMenu(const QVariantMap &scene, QQuickItem *anchor) {
    BoxSheets::showBoxDataInfo(scene, anchor, true);
}

void ScenePageModel::openMePage() { Global::changePage(QStringLiteral("me")); }

bool ScenePageModel::hasThemeChooser() { return bool(VorrinStorePageState::themeChooser()); }

void ScenePageModel::chooseDefaultTheme() {
    const auto &chooser = VorrinStorePageState::themeChooser();
    if (!chooser)
        return;
    [](VorrinStorePageState::ThemeChooser choose) -> QCoro::Task<> {
        try {
            const QString current = settings()->get(QStringLiteral("focusTheme"));
            const QString chosen = co_await choose(current, QString());
            if (!chosen.isNull())
                settings()->setValue(QStringLiteral("focusTheme"), chosen);
        } catch (const std::exception &e) {
            qCWarning(lcScenePage, "the theme chooser failed: %s", e.what());
        }
    }(chooser);
}
