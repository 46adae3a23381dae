// The focus home's state against the real item store and settings: the
// order and grouping of focus modes, renumbering, archive and search,
// countdowns, the tab and pager selection, quick focus and its recent
// lengths, drops on scene tabs, the search debounce and the defaults.
#include <QAbstractItemModelTester>
#include <QSemaphore>
#include <QThreadPool>
#include <QtTest>
#include <memory>

#include "../schedule/schedule_test_support.h"
#include "app_globals.h"
#include "fake_clock.h"
#include "page/home/home_page_switch.h"
#include "page/home/home_routes.h"
#include "page/home/pages/scene_page_state.h"
#include "page/scene/scene_page/focus_mode_defaults.h"
#include "page/scene/scene_page/scene_page_model.h"
#include "page/scene/scene_page/search_card_state.h"
#include "page/schedule/store/box_database_helper.h"
#include "recording_ui_bridge.h"
#include "utils/database_helper.h"
#include "utils/settings.h"
#include "utils/work_pool.h"
#include "pool_hold.h"
#include "wait_for.h"

using Json = nlohmann::ordered_json;
Q_DECLARE_METATYPE(BoxData)

namespace {

BoxData mode(const QString &uuid, Json metadata, const QString &name = QStringLiteral("m")) {
    const Json data{{"id", -1},         {"position", -1},   {"name", name.toStdString()}, {"sceneId", ""},
                    {"actionName", "番茄计时"}, {"style", "{\"color\":\"#2196F3\"}"},
                    {"data", "{\"work\":\"1500000\",\"rest\":\"300000\",\"repeat\":\"1\"}"},
                    {"info", ""},       {"createTime", -1}};
    return BoxData(uuid, QStringLiteral("focusMode"), 1000, QString::fromStdString(data.dump()),
                   QString::fromStdString(metadata.dump()));
}

BoxData sceneItem(const QString &uuid, const QString &name, Json metadata = Json{{"color", "#4CAF50"}},
                  const QString &type = QStringLiteral("local")) {
    const Json data{{"name", name.toStdString()}, {"type", type.toStdString()}};
    return BoxData(uuid, QStringLiteral("scene"), 1000, QString::fromStdString(data.dump()),
                   QString::fromStdString(metadata.dump()));
}

BoxData countdown(const QString &uuid, std::optional<QDateTime> end, bool pinned = false) {
    Json metadata = Json::object();
    if (pinned)
        metadata["sticky_on_top"] = "true";
    BoxData item(uuid, QStringLiteral("countdown"), 1000, QStringLiteral("{\"name\":\"c\",\"icon\":\"🎂\"}"),
                 QString::fromStdString(metadata.dump()));
    if (end)
        item.endTime = end->toMSecsSinceEpoch();
    return item;
}

QStringList uuids(const QList<BoxData> &items) {
    QStringList out;
    for (const BoxData &item : items)
        out << item.uuid;
    return out;
}

Json metadataOf(const QString &uuid) {
    const auto item = BoxDataTool::get(uuid);
    return item ? BoxData::decodeMetadata(item->metadata) : Json();
}

} // namespace

class TestScenePage : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeClock> _clock;
    std::unique_ptr<ScheduleStore> _store;
    std::unique_ptr<RecordingUiBridge> _ui;
    std::unique_ptr<HomePageSwitch> _shell;
    int _handOvers = 0;
    int _handOverCalls = 0;
    QList<QPair<QString, QVariantMap>> _pushes;
    QObject _receiver;

    Settings *settings() const { return Tests::appSettings(); }
    void settle() {
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }
    // A started model, filled by its watch's first event (read on the
    // worker, built on the pool).
    std::unique_ptr<ScenePageModel> startedModel() {
        auto model = std::make_unique<ScenePageModel>();
        model->start();
        if (!QTest::qWaitFor([&] { return model->pagesLoaded(); }, 5000))
            QTest::qFail("the started model's first read did not land", __FILE__, __LINE__);
        settle();
        return model;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(Tests::waitFor(DatabaseHelper::initDatabase()));
        Tests::waitFor(settings()->init());
        connect(HomeRoutes::instance(), &HomeRoutes::pushRequested, &_receiver,
                [this](const QString &route, const QVariantMap &arguments) { _pushes.append({route, arguments}); });
    }
    void init() {
        _clock = std::make_unique<FakeClock>(ms(at(2025, 5, 1, 10)));
        _store = std::make_unique<ScheduleStore>();
        _handOvers = 0;
        _handOverCalls = 0;
        BoxDataTool::setSyncHandOver([this](const YjsSyncManager::ItemMap &items) {
            _handOvers += items.size();
            ++_handOverCalls;
        });
        _ui = std::make_unique<RecordingUiBridge>();
        _shell = std::make_unique<HomePageSwitch>();
        Tests::setAppHomeShell(_shell.get());
        Tests::setAppPage(QStringLiteral("scene"));
        settings()->setValue(QStringLiteral("recentQuickFocus"), QStringLiteral("[]"));
        _pushes.clear();
    }
    void cleanup() {
        Tests::setAppHomeShell(nullptr);
        _shell.reset();
        _ui.reset();
        _store.reset();
        _clock.reset();
    }

    void emptyStore() {
        auto model = startedModel();
        QVERIFY(model->isCurrentPage());
        QCOMPARE(model->sceneList().size(), 0);
        QCOMPARE(model->focusModeGroups().size(), 1);
        QVERIFY(model->focusModeGroups()[0].normal.isEmpty());
        QVERIFY(model->focusModeGroups()[0].archive.isEmpty());
        QVERIFY(model->countdownList().isEmpty());
        QCOMPARE(model->pageCount(), 1);
        QCOMPARE(model->groupModel(0)->rowCount(), 0);
    }

    // A page's list model tells its views about the one row an edit changed
    // (its cards stay built) and resets only when the page's items or their
    // order change.
    void pageModelUpdatesOnlyWhatChanged() {
        _store->put({mode("a", Json{{"position", 0}}), mode("b", Json{{"position", 1}}, QStringLiteral("B")),
                     mode("c", Json{{"position", 2}, {"archive", true}})});
        auto model = startedModel();
        ScenePageGroupModel *page = model->groupModel(0);
        QAbstractItemModelTester tester(page, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(page->rowCount(), 2);
        QCOMPARE(page->archivedCount(), 1);
        QCOMPARE(page->data(page->index(1), page->roleNames().key("modelData")).toMap().value("uuid").toString(),
                 QStringLiteral("b"));
        QSignalSpy resets(page, &QAbstractItemModel::modelReset);
        QSignalSpy changes(page, &QAbstractItemModel::dataChanged);

        BoxData b = *BoxDataTool::get(QStringLiteral("b"));
        b.data.replace(QStringLiteral("\"B\""), QStringLiteral("\"B2\""));
        Tests::waitFor(BoxDataTool::set(b));
        settle();
        _clock->advance(250); // the store gate's window
        QTRY_COMPARE(changes.size(), 1);
        QCOMPARE(resets.size(), 0);
        QCOMPARE(changes[0][0].toModelIndex().row(), 1);
        QVERIFY(page->data(page->index(1), page->roleNames().key("modelData")).toMap().value("data").toString().contains("B2"));

        QSignalSpy inserts(page, &QAbstractItemModel::rowsInserted);
        _store->put({mode("d", Json{{"position", 3}})});
        model->refresh();
        QCOMPARE(resets.size(), 0);
        QCOMPARE(inserts.size(), 1);
        QCOMPARE(inserts[0][1].toInt(), 2);
        QCOMPARE(page->rowCount(), 3);
    }

    // How a page's rows follow a refresh or a search: the rows both lists
    // share at their ends stay; between them the rows both hold in the same
    // order stay too (the runs of others removed, from the last up, and
    // inserted), or else the rest changes by one step (one row moved, or
    // replaced); a reset only when neither end nor any row in order is
    // shared. Each case starts from the rows a b c d e.
    void pageRowsChangeByTheSmallestStep_data() {
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("steps");
        QTest::newRow("same") << "abcde" << "";
        QTest::newRow("one edited") << "abCde" << "changed 2";
        QTest::newRow("appended") << "abcdef" << "inserted 5-5";
        QTest::newRow("inserted inside") << "abxycde" << "inserted 2-3";
        QTest::newRow("prepended") << "zabcde" << "inserted 0-0";
        QTest::newRow("removed inside") << "abe" << "removed 2-3";
        QTest::newRow("removed last") << "abcd" << "removed 4-4";
        QTest::newRow("moved down") << "acdbe" << "moved 1-1 to 4";
        QTest::newRow("moved up") << "adbce" << "moved 3-3 to 1";
        QTest::newRow("moved and edited") << "acdBe" << "moved 1-1 to 4, changed 3";
        QTest::newRow("two swapped") << "adcbe" << "removed 1-3, inserted 1-3";
        QTest::newRow("emptied") << "" << "removed 0-4";
        QTest::newRow("another list") << "xyz" << "reset";
        QTest::newRow("narrowed, neither end kept") << "bd" << "removed 4-4, removed 2-2, removed 0-0";
        QTest::newRow("narrowed to one inside") << "c" << "removed 3-4, removed 0-1";
        QTest::newRow("widened around kept rows") << "xabycde" << "inserted 0-0, inserted 3-3";
        QTest::newRow("narrowed and one new") << "bxd" << "removed 4-4, removed 2-2, removed 0-0, inserted 1-1";
        QTest::newRow("kept rows edited") << "Bd" << "removed 4-4, removed 2-2, removed 0-0, changed 0";
        QTest::newRow("kept rows out of order") << "db" << "reset";
    }
    void pageRowsChangeByTheSmallestStep() {
        QFETCH(QString, next);
        QFETCH(QString, steps);
        // A letter is an item's uuid; a capital one is the item edited.
        auto itemsOf = [](const QString &letters) {
            QList<BoxData> items;
            for (const QChar letter : letters)
                items << mode(letter.toLower(), Json{{"position", 0}}, letter.isUpper() ? QStringLiteral("edited") : QStringLiteral("m"));
            return items;
        };
        ScenePageGroupModel page;
        page.setItems(itemsOf(QStringLiteral("abcde")), 0);
        QAbstractItemModelTester tester(&page, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QStringList seen;
        connect(&page, &QAbstractItemModel::modelReset, this, [&] { seen << QStringLiteral("reset"); });
        connect(&page, &QAbstractItemModel::rowsInserted, this,
                [&](const QModelIndex &, int first, int last) { seen << QStringLiteral("inserted %1-%2").arg(first).arg(last); });
        connect(&page, &QAbstractItemModel::rowsRemoved, this,
                [&](const QModelIndex &, int first, int last) { seen << QStringLiteral("removed %1-%2").arg(first).arg(last); });
        connect(&page, &QAbstractItemModel::rowsMoved, this, [&](const QModelIndex &, int first, int last, const QModelIndex &, int to) {
            seen << QStringLiteral("moved %1-%2 to %3").arg(first).arg(last).arg(to);
        });
        connect(&page, &QAbstractItemModel::dataChanged, this, [&](const QModelIndex &from, const QModelIndex &to) {
            QCOMPARE(from.row(), to.row());
            seen << QStringLiteral("changed %1").arg(from.row());
        });
        QSignalSpy counts(&page, &ScenePageGroupModel::countChanged);
        page.setItems(itemsOf(next), 0);
        QCOMPARE(seen.join(QStringLiteral(", ")), steps);
        QCOMPARE(uuids(page.items()), uuids(itemsOf(next)));
        const int role = page.roleNames().key("modelData");
        for (int row = 0; row < page.rowCount(); ++row)
            QCOMPARE(page.data(page.index(row), role).toMap().value("data").toString(), itemsOf(next)[row].data);
        QCOMPARE(counts.size(), next.size() == 5 ? 0 : 1);
    }

    // The scene list and the countdowns tell their views only when a
    // refresh changed them (a tab row or countdown strip over thousands of
    // items is not remade by a refresh that kept them).
    void sceneAndCountdownListsToldOnlyWhenChanged_data() {
        QTest::addColumn<QList<BoxData>>("writes");
        QTest::addColumn<int>("sceneChanges");
        QTest::addColumn<int>("countdownChanges");
        QTest::addColumn<QStringList>("scenes");
        QTest::addColumn<QStringList>("countdowns");
        const QDateTime tomorrow = at(2025, 5, 2, 9);
        const QDateTime yesterday = at(2025, 4, 30, 9);
        QTest::newRow("nothing") << QList<BoxData>{} << 0 << 0 << QStringList{"s1", "s2"} << QStringList{"c1"};
        QTest::newRow("a focus mode") << QList<BoxData>{mode("m", Json{{"position", 0}}, QStringLiteral("M2"))} << 0 << 0
                                      << QStringList{"s1", "s2"} << QStringList{"c1"};
        QTest::newRow("a scene renamed") << QList<BoxData>{sceneItem("s2", "renamed", Json{{"position", 1}})} << 1 << 0
                                         << QStringList{"s1", "s2"} << QStringList{"c1"};
        QTest::newRow("scenes reordered") << QList<BoxData>{sceneItem("s1", "one", Json{{"position", 5}})} << 1 << 0
                                          << QStringList{"s2", "s1"} << QStringList{"c1"};
        QTest::newRow("a countdown ahead") << QList<BoxData>{countdown("c2", tomorrow, true)} << 0 << 1
                                           << QStringList{"s1", "s2"} << QStringList{"c2", "c1"};
        QTest::newRow("a countdown past") << QList<BoxData>{countdown("c3", yesterday)} << 0 << 0
                                          << QStringList{"s1", "s2"} << QStringList{"c1"};
    }
    void sceneAndCountdownListsToldOnlyWhenChanged() {
        QFETCH(QList<BoxData>, writes);
        QFETCH(int, sceneChanges);
        QFETCH(int, countdownChanges);
        QFETCH(QStringList, scenes);
        QFETCH(QStringList, countdowns);
        _store->put({sceneItem("s1", "one", Json{{"position", 0}}), sceneItem("s2", "two", Json{{"position", 1}}),
                     countdown("c1", at(2025, 5, 9, 9)), mode("m", Json{{"position", 0}})});
        auto model = startedModel();
        QCOMPARE(uuids(model->sceneList()), (QStringList{"s1", "s2"}));
        const QVariantList sceneMaps = model->sceneListMaps();
        QSignalSpy sceneSpy(model.get(), &ScenePageModel::sceneListChanged);
        QSignalSpy countdownSpy(model.get(), &ScenePageModel::countdownListChanged);
        QSignalSpy listsSpy(model.get(), &ScenePageModel::listsChanged);
        if (!writes.isEmpty())
            _store->put(writes);
        model->refresh();
        QCOMPARE(listsSpy.size(), 1);
        QCOMPARE(sceneSpy.size(), sceneChanges);
        QCOMPARE(countdownSpy.size(), countdownChanges);
        QCOMPARE(uuids(model->sceneList()), scenes);
        QCOMPARE(uuids(model->countdownList()), countdowns);
        // The maps the views read follow the list.
        QCOMPARE(model->sceneListMaps().size(), scenes.size());
        for (int i = 0; i < scenes.size(); ++i)
            QCOMPARE(model->sceneListMaps()[i].toMap().value("uuid").toString(), scenes[i]);
        QCOMPARE(model->countdownListMaps().size(), countdowns.size());
        if (sceneChanges == 0)
            QCOMPARE(model->sceneListMaps(), sceneMaps);
        else if (QTest::currentDataTag() == QByteArray("a scene renamed"))
            QVERIFY(model->sceneListMaps()[1].toMap().value("data").toString().contains("renamed"));
    }

    void displayOrder_data() {
        QTest::addColumn<QList<BoxData>>("modes");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("pinned first, then by position")
            << QList<BoxData>{mode("p2", Json{{"position", 2}, {"sticky_on_top", "true"}}), mode("p0", Json{{"position", 0}}),
                              mode("p1", Json{{"position", 1}})}
            << QStringList{"p2", "p0", "p1"};
        QTest::newRow("sticky only as the text true")
            << QList<BoxData>{mode("a", Json{{"position", 1}, {"sticky_on_top", true}}), mode("b", Json{{"position", 0}})}
            << QStringList{"b", "a"};
        QTest::newRow("equal keys keep the store's order")
            << QList<BoxData>{mode("x", Json{{"position", 3}}), mode("y", Json{{"position", 3}}), mode("z", Json{{"position", 1}})}
            << QStringList{"z", "x", "y"};
    }
    void displayOrder() {
        QFETCH(QList<BoxData>, modes);
        QFETCH(QStringList, order);
        _store->put(modes);
        auto model = startedModel();
        QCOMPARE(uuids(model->focusModeGroups()[0].normal), order);
    }

    void missingPositionRenumbersAllOnce() {
        _store->put({mode("a", Json{{"position", 5}}), mode("b", Json::object()), mode("c", Json{{"position", 9}})});
        QSignalSpy commits(BoxDatabaseHelper::instance(), &BoxDatabaseHelper::boxDataCommitted);
        const qint64 now = _clock->nowMs();
        auto model = startedModel();
        // Every mode renumbered in one write (one hand-over, one commit),
        // positions in store order (none has a start time).
        QCOMPARE(_handOvers, 3);
        QCOMPARE(_handOverCalls, 1);
        QTRY_COMPARE(metadataOf("c")["position"], Json(2));
        QCOMPARE(metadataOf("a")["position"], Json(0));
        QCOMPARE(metadataOf("b")["position"], Json(1));
        QCOMPARE(commits.size(), 1);
        // Stored as a store of each mode alone stores it: stamped with the
        // time of the write, the rest of the mode as it was.
        for (const char *uuid : {"a", "b", "c"}) {
            const std::optional<BoxData> stored = BoxDataTool::get(QString::fromLatin1(uuid));
            QVERIFY(stored);
            QCOMPARE(stored->changeTime, now);
            QCOMPARE(stored->data, mode(QString::fromLatin1(uuid), Json::object()).data);
            QCOMPARE(BoxDataTool::getMany(BoxData_::uuid.equals(QString::fromLatin1(uuid))).size(), 1);
        }
        // What the page shows is what was stored.
        for (const BoxData &shown : model->focusModeGroups()[0].normal) {
            const std::optional<BoxData> stored = BoxDataTool::get(shown.uuid);
            QVERIFY(stored);
            QCOMPARE(shown.metadata, stored->metadata);
            QCOMPARE(shown.changeTime, stored->changeTime);
        }
        // The write's own event finds every position present: nothing more.
        QTRY_VERIFY(!model->isAssigningPositions());
        settle();
        model->refresh();
        QCOMPARE(_handOvers, 3);
        QCOMPARE(commits.size(), 1);
        QCOMPARE(uuids(model->focusModeGroups()[0].normal), (QStringList{"a", "b", "c"}));
    }

    // A mode with reminders is renumbered by a store of its own, which keeps
    // its reminders as such a store does (an empty list is dropped); the
    // others in the one write.
    void renumberingKeepsReminderHandling() {
        _store->put({mode("r", Json{{"reminder", Json::array()}}), mode("p", Json::object())});
        QSignalSpy commits(BoxDatabaseHelper::instance(), &BoxDatabaseHelper::boxDataCommitted);
        auto model = startedModel();
        QTRY_COMPARE(metadataOf("p")["position"], Json(1));
        QTRY_COMPARE(metadataOf("r")["position"], Json(0));
        QVERIFY(!metadataOf("r").contains("reminder"));
        QTRY_COMPARE(commits.size(), 2);
        QCOMPARE(_handOvers, 2);
        QTRY_COMPARE(uuids(model->focusModeGroups()[0].normal), (QStringList{"r", "p"}));
    }

    void renumberingFollowsStartTime() {
        _store->put({mode("late", Json{{"startTime", 50}}), mode("early", Json{{"startTime", 10}}),
                     mode("none", Json::object())});
        auto model = startedModel();
        QTRY_COMPARE(metadataOf("none")["position"], Json(0));
        QCOMPARE(metadataOf("early")["position"], Json(1));
        QCOMPARE(metadataOf("late")["position"], Json(2));
    }

    void archiveAndScenes() {
        _store->put({sceneItem("A", "学习", Json{{"color", "#2196F3"}, {"position", 1}}),
                     sceneItem("B", "工作", Json{{"color", "#3F51B5"}, {"position", 0}})});
        _store->put({mode("arch", Json{{"position", 0}, {"archive", true}, {"scene", {"A"}}}),
                     mode("text", Json{{"position", 1}, {"archive", "true"}, {"scene", {"A", "B"}}}),
                     mode("gone", Json{{"position", 2}, {"scene", {"deleted-scene"}}})});
        auto model = startedModel();
        QCOMPARE(uuids(model->sceneList()), (QStringList{"B", "A"}));
        const auto &groups = model->focusModeGroups();
        QCOMPARE(groups.size(), 3);
        QCOMPARE(uuids(groups[0].normal), (QStringList{"text", "gone"}));
        QCOMPARE(uuids(groups[0].archive), QStringList{"arch"});
        // B is entry 1, A entry 2.
        QCOMPARE(uuids(groups[1].normal), QStringList{"text"});
        QVERIFY(groups[1].archive.isEmpty());
        QCOMPARE(uuids(groups[2].normal), QStringList{"text"});
        QCOMPARE(uuids(groups[2].archive), QStringList{"arch"});
    }

    void searchNarrowsEntryZeroOnly_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("normal");
        QTest::newRow("blank narrows nothing") << QStringLiteral("   ") << QStringList{"s", "t"};
        QTest::newRow("key names match") << QStringLiteral("sticky") << QStringList{"s"};
        QTest::newRow("case-sensitive name") << QStringLiteral("Deep") << QStringList{"t"};
        QTest::newRow("other case") << QStringLiteral("deep") << QStringList{};
    }
    void searchNarrowsEntryZeroOnly() {
        QFETCH(QString, text);
        QFETCH(QStringList, normal);
        _store->put(sceneItem("A", "学习"));
        _store->put({mode("s", Json{{"position", 0}, {"sticky_on_top", "false"}, {"scene", {"A"}}}),
                     mode("t", Json{{"position", 1}, {"scene", {"A"}}}, QStringLiteral("Deep"))});
        auto model = startedModel();
        const int refreshes = model->refreshCount();
        model->setSearchText(text);
        // Narrowed at once from the modes already read: the store is not read.
        QCOMPARE(model->refreshCount(), refreshes);
        QCOMPARE(uuids(model->focusModeGroups()[0].normal), normal);
        QCOMPARE(uuids(model->groupModel(0)->items()), normal);
        QCOMPARE(uuids(model->focusModeGroups()[1].normal), (QStringList{"s", "t"}));
        QCOMPARE(model->emptyText(0).startsWith(QStringLiteral("未搜索到")), !text.trimmed().isEmpty());
    }

    void countdowns() {
        _store->put({countdown("later", at(2025, 5, 9, 12)), countdown("todayMidnight", at(2025, 5, 1)),
                     countdown("yesterday", at(2025, 4, 30, 23, 59)), countdown("noEnd", std::nullopt),
                     countdown("pinned", at(2025, 6, 1), true)});
        auto model = startedModel();
        QCOMPARE(uuids(model->countdownList()), (QStringList{"pinned", "todayMidnight", "later"}));
        // A commit's refresh reads on the worker only the countdowns ending
        // today or later: the same list, with the new one.
        _clock->advance(1000); // past any window the start opened
        settle();
        const int refreshed = model->refreshCount();
        _store->put(countdown("tomorrow", at(2025, 5, 2)));
        settle();
        QTRY_COMPARE(model->refreshCount(), refreshed + 1);
        QCOMPARE(uuids(model->countdownList()), (QStringList{"pinned", "todayMidnight", "tomorrow", "later"}));
        QCOMPARE(ScenePageModel::countdownDayText(ms(at(2025, 5, 1))), QStringLiteral("今天"));
        QCOMPARE(ScenePageModel::countdownDayText(ms(at(2025, 5, 2, 23))), QStringLiteral("1 天"));
        QCOMPARE(ScenePageModel::countdownDayText(ms(at(2025, 5, 9, 0, 1))), QStringLiteral("8 天"));
    }

    // Store commits refresh the page through its gate: the first at once, the
    // rest of a burst once at the window's end (the last commit shown), read
    // on the worker; commits of other kinds not at all; while another home
    // page is current only noted, and once when the focus home is shown again.
    void storeCommitsCoalesce() {
        _store->put(mode("a", Json{{"position", 0}}));
        auto model = startedModel();
        const int started = model->refreshCount();
        QVERIFY(started >= 1);
        _clock->advance(1000); // past any window the start opened
        settle();
        QCOMPARE(model->refreshCount(), started);
        _store->put(mode("b", Json{{"position", 1}}));
        settle();
        QTRY_COMPARE(model->refreshCount(), started + 1);
        QCOMPARE(uuids(model->focusModeGroups()[0].normal), (QStringList{"a", "b"}));
        _clock->advance(120);
        _store->put(mode("c", Json{{"position", 2}}));
        _store->put(countdown("cd", at(2025, 5, 9)));
        settle();
        _clock->advance(129);
        settle();
        QCOMPARE(model->refreshCount(), started + 1);
        QCOMPARE(model->focusModeGroups()[0].normal.size(), 2);
        _clock->advance(1);
        QTRY_COMPARE(model->refreshCount(), started + 2);
        QCOMPARE(uuids(model->focusModeGroups()[0].normal), (QStringList{"a", "b", "c"}));
        QCOMPARE(uuids(model->countdownList()), QStringList{"cd"});

        // A todo or a focus record is none of the page's kinds.
        _store->put(BoxData(QStringLiteral("t"), QStringLiteral("todo"), 1000, QStringLiteral("{}"), QStringLiteral("{}")));
        _store->put(BoxData(QStringLiteral("r"), QStringLiteral("focusRecord"), 1000, QStringLiteral("{}"), QStringLiteral("{}")));
        settle();
        _clock->advance(1000);
        settle();
        QCOMPARE(model->refreshCount(), started + 2);

        // Hidden: nothing read however many commits come.
        Tests::setAppPage(QStringLiteral("schedule"));
        settle();
        for (const char *uuid : {"d", "e", "f"}) {
            _store->put(mode(QString::fromLatin1(uuid), Json{{"position", 9}}));
            settle();
            _clock->advance(300);
            settle();
        }
        QCOMPARE(model->refreshCount(), started + 2);
        QVERIFY(!model->isCurrentPage());
        // Shown again: one refresh with all of them, read on the worker.
        Tests::setAppPage(QStringLiteral("scene"));
        QTRY_COMPARE(model->refreshCount(), started + 3);
        QCOMPARE(model->focusModeGroups()[0].normal.size(), 6);
        _clock->advance(1000);
        settle();
        QCOMPARE(model->refreshCount(), started + 3);
    }

    // Shown again, the page keeps the lists of its last visit at once and
    // reads the store on the worker; what lands equals a fresh read.
    void shownAgainReadsOnWorker() {
        _store->put({sceneItem("A", "学习", Json{{"position", 0}}), sceneItem("B", "工作", Json{{"position", 1}})});
        _store->put({mode("a", Json{{"position", 0}, {"scene", {"A"}}}), mode("b", Json{{"position", 1}, {"scene", {"B"}}})});
        auto model = startedModel();
        Tests::setAppPage(QStringLiteral("schedule"));
        settle();
        _store->put({mode("c", Json{{"position", 2}, {"scene", {"A", "B"}}, {"sticky_on_top", "true"}}),
                     mode("a", Json{{"position", 0}, {"scene", {"A"}}, {"archive", true}}),
                     countdown("cd", at(2025, 5, 9))});
        settle();
        const int before = model->refreshCount();
        Tests::setAppPage(QStringLiteral("scene"));
        model->refreshShown();
        QVERIFY(model->isCurrentPage());
        QCOMPARE(model->refreshCount(), before);
        QCOMPARE(uuids(model->focusModeGroups()[0].normal), (QStringList{"a", "b"}));
        QTRY_COMPARE(model->refreshCount(), before + 1);

        auto fresh = std::make_unique<ScenePageModel>();
        fresh->refresh();
        QCOMPARE(uuids(model->sceneList()), uuids(fresh->sceneList()));
        QCOMPARE(model->focusModeGroups().size(), fresh->focusModeGroups().size());
        for (qsizetype i = 0; i < fresh->focusModeGroups().size(); ++i) {
            QCOMPARE(uuids(model->focusModeGroups()[i].normal), uuids(fresh->focusModeGroups()[i].normal));
            QCOMPARE(uuids(model->focusModeGroups()[i].archive), uuids(fresh->focusModeGroups()[i].archive));
        }
        QCOMPARE(uuids(model->countdownList()), uuids(fresh->countdownList()));
        QCOMPARE(uuids(model->focusModeGroups()[0].normal), (QStringList{"c", "b"}));
        QCOMPARE(model->groupModel(0)->rowCount(), 2);

        // A read on the worker that a later refresh overtook is dropped.
        Tests::setAppPage(QStringLiteral("schedule"));
        settle();
        Tests::setAppPage(QStringLiteral("scene"));
        model->refreshShown();
        model->setSearchText(QStringLiteral("sticky"));
        model->refresh();
        QCOMPARE(model->refreshCount(), before + 2);
        // The worker answers in order: this read lands after the first.
        Tests::waitFor(BoxDataTool::readType(BoxDataType::scene));
        settle();
        QCOMPARE(model->refreshCount(), before + 2);
        QCOMPARE(uuids(model->focusModeGroups()[0].normal), QStringList{"c"});
    }

    // The lists of a read are built on the pool. A refresh that lands while
    // they are built wins: what the earlier build hands back is dropped.
    void newerRefreshWinsOverBuildOnPool() {
        _store->put({mode("a", Json{{"position", 0}}), mode("b", Json{{"position", 1}, {"sticky_on_top", "true"}})});
        auto model = startedModel();
        Tests::setAppPage(QStringLiteral("schedule"));
        settle();
        _store->put(countdown("cd", at(2025, 5, 9)));
        settle();
        Tests::setAppPage(QStringLiteral("scene"));
        // Every thread of the pool held until released, so that the build
        // waits its turn.
        PoolHold hold;
        QVERIFY(hold.holding());
        const int before = model->refreshCount();
        model->refreshShown();
        // The read is back; its lists wait for the pool.
        Tests::waitFor(BoxDataTool::readType(BoxDataType::scene));
        settle();
        QCOMPARE(model->refreshCount(), before);
        QVERIFY(model->countdownList().isEmpty());
        model->setSearchText(QStringLiteral("sticky"));
        model->refresh();
        QCOMPARE(model->refreshCount(), before + 1);
        QCOMPARE(uuids(model->focusModeGroups()[0].normal), QStringList{"b"});
        QCOMPARE(uuids(model->countdownList()), QStringList{"cd"});
        hold.release();
        QVERIFY(WorkPool::instance()->waitForDone(5000));
        for (int i = 0; i < 5; ++i) {
            settle();
            QTest::qWait(10);
        }
        QCOMPARE(model->refreshCount(), before + 1);
        QCOMPARE(uuids(model->focusModeGroups()[0].normal), QStringList{"b"});
        QCOMPARE(model->groupModel(0)->rowCount(), 1);
    }

    // Search typed while a read's lists are built on the pool narrows what
    // is shown at once, without a read; the lists that land after are
    // narrowed to the text typed, not to the one of their start.
    void searchWhileBuildOnPool() {
        _store->put({mode("a", Json{{"position", 0}}), mode("b", Json{{"position", 1}, {"sticky_on_top", "true"}})});
        auto model = startedModel();
        Tests::setAppPage(QStringLiteral("schedule"));
        settle();
        _store->put({countdown("cd", at(2025, 5, 9)), mode("c", Json{{"position", 2}, {"sticky_on_top", "true"}}),
                     mode("d", Json{{"position", 3}})});
        settle();
        Tests::setAppPage(QStringLiteral("scene"));
        PoolHold hold;
        QVERIFY(hold.holding());
        const int before = model->refreshCount();
        model->refreshShown();
        Tests::waitFor(BoxDataTool::readType(BoxDataType::scene));
        settle();
        model->setSearchText(QStringLiteral("sticky"));
        QCOMPARE(model->refreshCount(), before);
        QCOMPARE(uuids(model->focusModeGroups()[0].normal), QStringList{"b"});
        QCOMPARE(uuids(model->groupModel(0)->items()), QStringList{"b"});
        hold.release();
        QTRY_COMPARE(model->refreshCount(), before + 1);
        QCOMPARE(uuids(model->focusModeGroups()[0].normal), (QStringList{"b", "c"}));
        QCOMPARE(uuids(model->groupModel(0)->items()), (QStringList{"b", "c"}));
        QCOMPARE(uuids(model->countdownList()), QStringList{"cd"});
        // Cleared: every mode read, still without a read.
        model->setSearchText(QString());
        QCOMPARE(model->refreshCount(), before + 1);
        QCOMPARE(uuids(model->groupModel(0)->items()), (QStringList{"b", "c", "a", "d"}));
    }

    // The first read (the page's first showing, or the watch's first report
    // when nothing read yet) reads on the worker and builds on the pool:
    // until it lands the page has no pages and shows nothing of the store
    // (no empty page). The watch's first report that comes meanwhile does
    // not drop it: it reads again once the first read is shown, covering a
    // write that came between the read and the watch.
    void firstReadOnWorker_data() {
        QTest::addColumn<bool>("shownFirst");
        QTest::addColumn<bool>("writeAfterWatch");
        QTest::newRow("first showing, then the watch") << true << false;
        QTest::newRow("the watch alone") << false << false;
        QTest::newRow("the watch, then a write") << false << true;
    }
    void firstReadOnWorker() {
        QFETCH(bool, shownFirst);
        QFETCH(bool, writeAfterWatch);
        _store->put({sceneItem("A", "学习", Json{{"position", 0}}), mode("a", Json{{"position", 0}, {"scene", {"A"}}})});
        ScenePageModel model;
        QSignalSpy lists(&model, &ScenePageModel::listsChanged);
        QSignalSpy scenes(&model, &ScenePageModel::sceneListChanged);
        // The modes of page 0 each time the lists were put in place.
        QList<QStringList> shown;
        connect(&model, &ScenePageModel::listsChanged, this,
                [&] { shown << uuids(model.focusModeGroups().value(0).normal); });
        PoolHold hold;
        QVERIFY(hold.holding());
        if (shownFirst) {
            model.refreshShown();
            // The read is back; its lists wait for the pool. A write lands
            // before the watch starts.
            Tests::waitFor(BoxDataTool::readType(BoxDataType::scene));
            settle();
            _store->put(mode("b", Json{{"position", 1}}));
        }
        model.start();
        if (writeAfterWatch)
            _store->put(mode("b", Json{{"position", 1}}));
        settle();
        if (!shownFirst)
            Tests::waitFor(BoxDataTool::readType(BoxDataType::scene));
        settle();
        QVERIFY(model.isCurrentPage());
        QVERIFY(!model.pagesLoaded());
        QCOMPARE(model.refreshCount(), 0);
        QCOMPARE(lists.size(), 0);
        QCOMPARE(scenes.size(), 0);
        QVERIFY(model.sceneList().isEmpty());
        hold.release();
        QTRY_VERIFY(model.pagesLoaded());
        const bool readTwice = shownFirst;
        QTRY_COMPARE(model.refreshCount(), readTwice ? 2 : 1);
        QCOMPARE(uuids(model.sceneList()), QStringList{"A"});
        QCOMPARE(model.pageCount(), 2);
        QCOMPARE(uuids(model.focusModeGroups()[1].normal), QStringList{"a"});
        // The first read's lists, shown as they landed; then the watch's
        // report, with the write between the two. A write after the watch
        // reads again while the first read is still on its way: that read
        // gives way to the later one, which holds the write.
        if (shownFirst)
            QCOMPARE(shown, (QList<QStringList>{{"a"}, {"a", "b"}}));
        else if (writeAfterWatch)
            QCOMPARE(shown, (QList<QStringList>{{"a", "b"}}));
        else
            QCOMPARE(shown, QList<QStringList>{{"a"}});
        _clock->advance(1000);
        for (int i = 0; i < 5; ++i) {
            settle();
            QTest::qWait(10);
        }
        QCOMPARE(model.refreshCount(), readTwice ? 2 : 1);
    }

    // The shell makes the page's state before it builds the pages: with the
    // item store open and the focus home current, the state starts the
    // model's watch and first read at once, with no view and no showing,
    // so that the read runs while the page is built. The watch's first
    // report, which the read covers, reads nothing more.
    void stateStartsFirstReadBeforeThePage() {
        _store->put({sceneItem("A", "学习", Json{{"position", 0}}), mode("a", Json{{"position", 0}, {"scene", {"A"}}}),
                     mode("b", Json{{"position", 1}})});
        ScenePageState state;
        ScenePageModel *model = state.model();
        QVERIFY(model->started());
        QVERIFY(!model->pagesLoaded());
        QTRY_VERIFY(model->pagesLoaded());
        QCOMPARE(uuids(model->focusModeGroups()[0].normal), (QStringList{"a", "b"}));
        QCOMPARE(uuids(model->focusModeGroups()[1].normal), QStringList{"a"});
        _clock->advance(1000);
        for (int i = 0; i < 5; ++i) {
            settle();
            QTest::qWait(10);
        }
        QCOMPARE(model->refreshCount(), 1);
        // Another home page current: the state starts the watch, no read.
        Tests::setAppPage(QStringLiteral("me"));
        ScenePageState hidden;
        QVERIFY(hidden.model()->started());
        for (int i = 0; i < 5; ++i) {
            settle();
            QTest::qWait(10);
        }
        QVERIFY(!hidden.model()->pagesLoaded());
        QCOMPARE(hidden.model()->refreshCount(), 0);
        QVERIFY(!hidden.model()->isCurrentPage());
    }

    // The watch's first report after the page was already filled (shown
    // before its view started the watch) reads on the worker: the page is
    // not read twice on this thread at start.
    void firstReportAfterFillReadsOnWorker() {
        _store->put(mode("a", Json{{"position", 0}}));
        ScenePageModel model;
        model.refreshShown();
        QTRY_COMPARE(model.refreshCount(), 1);
        _store->put(mode("b", Json{{"position", 1}}));
        PoolHold hold;
        QVERIFY(hold.holding());
        model.start();
        settle();
        QCOMPARE(model.refreshCount(), 1);
        QCOMPARE(uuids(model.focusModeGroups()[0].normal), QStringList{"a"});
        hold.release();
        QTRY_COMPARE(model.refreshCount(), 2);
        QCOMPARE(uuids(model.focusModeGroups()[0].normal), (QStringList{"a", "b"}));
    }

    // A mode without a position met on a read on the worker is renumbered as
    // on a first read (the store written), and the page shows the order.
    void workerReadRenumbersMissingPositions() {
        _store->put(mode("a", Json{{"position", 0}, {"startTime", 30}}));
        auto model = startedModel();
        Tests::setAppPage(QStringLiteral("schedule"));
        settle();
        _store->put({mode("late", Json{{"startTime", 50}}), mode("early", Json{{"startTime", 10}})});
        settle();
        Tests::setAppPage(QStringLiteral("scene"));
        const int before = model->refreshCount();
        QSignalSpy commits(BoxDatabaseHelper::instance(), &BoxDatabaseHelper::boxDataCommitted);
        model->refreshShown();
        QTRY_VERIFY(model->refreshCount() > before);
        QTRY_COMPARE(metadataOf("late")["position"], Json(2));
        // The write's signal comes on the event loop after the write is seen.
        QTRY_COMPARE(commits.size(), 1);
        QCOMPARE(metadataOf("early")["position"], Json(0));
        QCOMPARE(metadataOf("a")["position"], Json(1));
        QTRY_COMPARE(uuids(model->focusModeGroups()[0].normal), (QStringList{"early", "a", "late"}));
        QVERIFY(!model->isAssigningPositions());
        QCOMPARE(commits.size(), 1);
    }

    void otherPageKeepsLists() {
        _store->put(mode("a", Json{{"position", 0}}));
        auto model = startedModel();
        QCOMPARE(model->focusModeGroups()[0].normal.size(), 1);
        Tests::setAppPage(QStringLiteral("schedule"));
        _store->put(mode("b", Json{{"position", 1}}));
        settle();
        model->refresh();
        QVERIFY(!model->isCurrentPage());
        QCOMPARE(model->focusModeGroups()[0].normal.size(), 1);
        Tests::setAppPage(QStringLiteral("scene"));
        model->refresh();
        QVERIFY(model->isCurrentPage());
        QCOMPARE(model->focusModeGroups()[0].normal.size(), 2);
    }

    void tabsSelectAndJump() {
        _store->put({sceneItem("A", "学习", Json{{"color", "#2196F3"}, {"position", 0}}),
                     sceneItem("T", "主题", Json{{"color", "#FF0000"}, {"position", 1}})});
        // A scene with a theme of its own.
        BoxData themed = sceneItem("T", "主题", Json{{"color", "#FF0000"}, {"position", 1}});
        themed.data = QStringLiteral("{\"name\":\"主题\",\"type\":\"local\",\"themeId\":\"ocean\"}");
        _store->put(themed);
        auto model = startedModel();
        QSignalSpy jumps(model.get(), &ScenePageModel::pageJumpRequested);
        model->toggleMenu();
        QCOMPARE(model->viewIndex(), 3);
        QVERIFY(!model->floatingButtonsVisible());
        model->selectSceneTab(0);
        QVERIFY(model->isJumpingToScene());
        QCOMPARE(model->viewIndex(), 3);
        _clock->advance(ScenePageModel::kJumpDelayMs);
        QVERIFY(!model->isJumpingToScene());
        QCOMPARE(model->viewIndex(), 0);
        QCOMPARE(jumps.size(), 1);
        QCOMPARE(jumps.first().first().toInt(), 1);
        QCOMPARE(model->currentPage(), 1);
        QCOMPARE(model->selectedSceneUuid(), QStringLiteral("A"));
        QCOMPARE(model->selectedSceneColor(), QColor("#2196F3"));
        QVERIFY(model->floatingButtonsVisible());
        // The themed scene hides both buttons.
        model->selectPage(2);
        QCOMPARE(model->selectedSceneData()->value(QStringLiteral("themeId")).toString(), QStringLiteral("ocean"));
        QVERIFY(!model->floatingButtonsVisible());
        // Page 0 clears the selection.
        model->selectPage(0);
        QVERIFY(!model->selectedScene().isValid());
        QVERIFY(!model->selectedSceneColor().isValid());
        QCOMPARE(model->selectedSceneData()->size(), 0);
    }

    void searchOpenAndClose() {
        _store->put({sceneItem("A", "学习"), mode("m", Json{{"position", 0}})});
        auto model = startedModel();
        model->selectPage(1);
        model->toggleSearch();
        QVERIFY(model->isSearching());
        QVERIFY(!model->selectedScene().isValid());
        model->setSearchText(QStringLiteral("zzz"));
        QCOMPARE(model->focusModeGroups()[0].normal.size(), 0);
        // A page swipe keeps the search.
        model->selectPage(1);
        QVERIFY(model->isSearching());
        QCOMPARE(model->searchText(), QStringLiteral("zzz"));
        // Closing by the icon always clears and refreshes.
        model->toggleSearch();
        QVERIFY(!model->isSearching());
        QCOMPARE(model->searchText(), QString());
        QCOMPARE(model->focusModeGroups()[0].normal.size(), 1);
    }

    void quickFocusToggleAndRecent_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("started");
        QTest::newRow("full list drops the oldest") << "[5,10,15,20,25,30]" << 0 << 45 << "[10,15,20,25,30,45]" << true;
        QTest::newRow("known value stays put") << "[40,25]" << 0 << 25 << "[40,25]" << true;
        QTest::newRow("count-up never enters") << "[40]" << 1 << 60 << "[40]" << true;
        QTest::newRow("refused start leaves it") << "[40]" << 0 << 0 << "[40]" << false;
        QTest::newRow("empty list") << "[]" << 0 << 40 << "[40]" << true;
    }
    void quickFocusToggleAndRecent() {
        QFETCH(QString, stored);
        QFETCH(int, type);
        QFETCH(int, minutes);
        QFETCH(QString, expected);
        QFETCH(bool, started);
        settings()->setValue(QStringLiteral("recentQuickFocus"), stored);
        auto model = startedModel();
        model->toggleQuickFocus();
        QCOMPARE(model->viewIndex(), 1);
        QVERIFY(model->floatingButtonsVisible());
        model->setQuickFocusType(type);
        model->setQuickFocusMinute(minutes);
        QCOMPARE(Tests::waitFor(model->startQuickFocusTask()), started);
        QCOMPARE(settings()->get(QStringLiteral("recentQuickFocus")), expected);
        QCOMPARE(_pushes.size(), started ? 1 : 0);
        if (started)
            QCOMPARE(_pushes.last().first, QStringLiteral("/scene/focus"));
        model->toggleQuickFocus();
        QCOMPARE(model->viewIndex(), 0);
    }

    void recentChipStartsWithoutStoring() {
        settings()->setValue(QStringLiteral("recentQuickFocus"), QStringLiteral("[40]"));
        auto model = startedModel();
        QCOMPARE(model->recentQuickFocusList(), QList<int>{40});
        model->setQuickFocusType(1);
        model->startRecentQuickFocus(30);
        settle();
        QCOMPARE(model->quickFocusMinute(), 30);
        QCOMPARE(_pushes.size(), 1);
        const QVariantMap action = _pushes.last().second.value(QStringLiteral("action")).toMap();
        QCOMPARE(action.value(QStringLiteral("actionName")).toString(), QStringLiteral("番茄计时"));
        QCOMPARE(settings()->get(QStringLiteral("recentQuickFocus")), QStringLiteral("[40]"));
    }

    void dropOnSceneTab() {
        _store->put(sceneItem("A", "学习"));
        const BoxData none = mode("none", Json{{"position", 0}});
        const BoxData already = mode("already", Json{{"position", 1}, {"scene", {"A", "B", "A"}}});
        const BoxData other = countdown("cd", at(2025, 5, 9));
        _store->put({none, already, other});
        const QVariantList dragged{ScenePageModel::toMap(none), ScenePageModel::toMap(already),
                                   ScenePageModel::toMap(other)};
        QVERIFY(ScenePageModel::canAcceptDrop(dragged));
        QVERIFY(!ScenePageModel::canAcceptDrop({QVariant(QStringLiteral("file:///tmp/x"))}));
        QVERIFY(!ScenePageModel::canAcceptDrop({ScenePageModel::toMap(none), QVariant(QStringLiteral("text"))}));
        auto model = startedModel();
        _ui->toasts.clear();
        QCOMPARE(model->dropOnScene(QStringLiteral("A"), dragged), 2);
        QCOMPARE(_ui->toasts.size(), 2);
        QCOMPARE(_ui->toasts.first().first, QStringLiteral("已添加到场景"));
        QCOMPARE(metadataOf("none")["scene"], (Json{"A"}));
        QCOMPARE(metadataOf("already")["scene"], (Json{"A", "B"}));
        QVERIFY(!BoxData::decodeMetadata(BoxDataTool::get("cd")->metadata).contains("scene"));
        settle();
        _clock->advance(250); // the store gate's window
        QTRY_COMPARE(uuids(model->focusModeGroups()[1].normal), (QStringList{"none", "already"}));
    }

    void searchDebounce() {
        SearchCardState card;
        QSignalSpy fired(&card, &SearchCardState::fired);
        card.setText(QStringLiteral("a"));
        _clock->advance(300);
        card.setText(QStringLiteral("ab"));
        _clock->advance(300);
        card.setText(QStringLiteral("abc"));
        _clock->advance(499);
        QCOMPARE(fired.size(), 0);
        _clock->advance(1);
        QCOMPARE(fired.size(), 1);
        QCOMPARE(fired.first().first().toString(), QStringLiteral("abc"));
        QCOMPARE(card.editCount(), -1);
        _clock->advance(2000);
        QCOMPARE(fired.size(), 1);
    }

    void emptyStateTexts() {
        auto model = startedModel();
        QCOMPARE(model->emptyText(0), QStringLiteral("该场景为空\n\n点击右下角 “+” 添加内容\n或"));
        QCOMPARE(model->emptyText(1), QStringLiteral("该场景为空\n\n点击右下角 “+” 添加内容"));
        QVERIFY(model->showsDefaultsButton(0));
        QVERIFY(!model->showsDefaultsButton(1));
        model->setSearchText(QStringLiteral("x"));
        QVERIFY(!model->showsDefaultsButton(0));
        QCOMPARE(model->emptyText(1), QStringLiteral("未搜索到相关结果"));
    }

    // A notice's icon is drawn only when the icon font has it; anything
    // else (an unknown code point, not a number) shows no glyph at all
    // rather than the font's missing-glyph box.
    void noticeIconGlyph_data() {
        QTest::addColumn<QVariant>("icon");
        QTest::addColumn<QString>("glyph");
        QTest::newRow("in the font") << QVariant(QStringLiteral("57777")) << QStringLiteral("\ue1b1");
        QTest::newRow("as a number") << QVariant(57777) << QStringLiteral("\ue1b1");
        QTest::newRow("not in the font") << QVariant(QStringLiteral("58751")) << QString();
        QTest::newRow("zero") << QVariant(QStringLiteral("0")) << QString();
        QTest::newRow("surrogate") << QVariant(QStringLiteral("55296")) << QString();
        QTest::newRow("past Unicode") << QVariant(QStringLiteral("1114112")) << QString();
        QTest::newRow("text") << QVariant(QStringLiteral("info")) << QString();
        QTest::newRow("empty") << QVariant(QString()) << QString();
        QTest::newRow("missing") << QVariant() << QString();
    }
    void noticeIconGlyph() {
        QFETCH(QVariant, icon);
        QFETCH(QString, glyph);
        QCOMPARE(ScenePageModel::noticeIconGlyph(icon), glyph);
    }

    void defaultsOnEmptyStore() {
        auto model = startedModel();
        QCOMPARE(FocusModeDefaults::load().size(), 6);
        settle();
        model->refresh();
        QStringList sceneNames;
        for (const BoxData &scene : model->sceneList())
            sceneNames << QString::fromStdString(ScenePageModel::decodedData(scene)["name"].get<std::string>());
        QCOMPARE(sceneNames, (QStringList{"学习", "工作", "成长"}));
        const auto &groups = model->focusModeGroups();
        QCOMPARE(groups[0].normal.size(), 3);
        QCOMPARE(uuids(groups[1].normal), QStringList{FocusModeDefaults::kStudyModeUuid});
        QVERIFY(groups[2].normal.isEmpty());
        QCOMPARE(uuids(groups[3].normal), (QStringList{FocusModeDefaults::kJogModeUuid, FocusModeDefaults::kReadModeUuid}));
        // The modes are stored as maps with fixed values and a start time.
        const auto study = BoxDataTool::get(FocusModeDefaults::kStudyModeUuid);
        QVERIFY(study && study->startTime);
        const Json data = ScenePageModel::decodedData(*study);
        QVERIFY(data["style"].is_object());
        QCOMPARE(data["data"]["work"], Json("2400000"));
        QVERIFY(!QString::fromStdString(data["info"].get<std::string>()).isEmpty());
    }

    void defaultsRestoreOnlyWhatIsMissing() {
        FocusModeDefaults::load();
        // The user renames a default mode and deletes a default scene.
        BoxData jog = *BoxDataTool::get(FocusModeDefaults::kJogModeUuid);
        jog.data.replace(QStringLiteral("慢跑"), QStringLiteral("夜跑"));
        _store->put(jog);
        BoxData growth = *BoxDataTool::get(FocusModeDefaults::kGrowthSceneUuid);
        QVERIFY(BoxDataTool::del(growth));
        const QList<BoxData> written = FocusModeDefaults::load();
        QCOMPARE(uuids(written), QStringList{FocusModeDefaults::kGrowthSceneUuid});
        QVERIFY(BoxDataTool::get(FocusModeDefaults::kGrowthSceneUuid));
        QVERIFY(BoxDataTool::get(FocusModeDefaults::kJogModeUuid)->data.contains(QStringLiteral("夜跑")));
        auto model = startedModel();
        QCOMPARE(model->focusModeGroups()[3].normal.size(), 2);
    }
};

QTEST_MAIN(TestScenePage)
#include "tst_scene_page.moc"
