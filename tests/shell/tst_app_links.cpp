/*
 * Checks that links of the tarvo scheme turn into the right app actions and toasts. A link goes
 * into AppLinkHandler::receive, which asks an AppLinkActions object about the app and then calls
 * it, or shows a toast that lands in the fixture's UI bridge. The table test uses FakeActions,
 * which just writes the calls down, while the toggle test runs the app's own actions over a
 * temporary item store. Links are acted on once the shell has started, so the last two tests begin
 * with an unstarted shell to see them held first.
 */
#include <QCoreApplication>
#include <QTest>

#include "global.h"
#include "page/home/app_link_actions.h"
#include "page/home/app_link_handler.h"
#include "../store/store_test_support.h"
#include "shell_fixture.h"
#include "wait_for.h"

namespace {

// Records what the handler asked of the app.
class FakeActions : public AppLinkActions {
public:
    bool isFocusing() const override { return focusing; }
    void joinFocusTogether(const QString &code) override { calls << "join:" + code; }
    // The comparison is exact and case-sensitive, so a uuid whose case was changed on the way here
    // is not found.
    std::optional<Item> findItem(const QString &uuid) const override {
        for (const Item &item : items)
            if (item.uuid == uuid)
                return item;
        return std::nullopt;
    }
    void openItem(const Item &item) override { calls << "open:" + item.uuid; }
    void setTodoStatus(const Item &item, bool done) override {
        calls << QStringLiteral("todo:%1:%2").arg(item.uuid, done ? "done" : "undone");
    }

    bool focusing = false;
    QList<Item> items = {
        {"5f1c2a9e-0b7d-4c1e-9a53-2f8e6d4b7a10", "todo", R"({"content":"写周报","status":"done"})"},
        {"a3e4b5c6-d7e8-4f90-8a1b-2c3d4e5f6a7b", "todo", R"({"content":"买菜","status":"undone"})"},
        {"0d9c8b7a-6f5e-4d3c-8b2a-1f0e9d8c7b6a", "countdown", R"({"name":"考试"})"},
        {"B0A1C2D3-E4F5-4A6B-8C7D-9E0F1A2B3C4D", "anniversary", R"({"name":"生日"})"},
        {"7777aaaa-0000-4000-8000-bbbbbbbbbbbb", "todo", "not json"},
    };
    // Calls in the order they came, as "verb:argument", so a row can compare the whole list and
    // also catch extra calls.
    QStringList calls;
};

} // namespace

class TestAppLinks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every link form, with the call it makes and the toast it shows.
    void linkForms_data() {
        // The values of each row must follow this column order, and QFETCH below must use the same
        // names and types.
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("focusing");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("toasts");
        const QStringList none;
        QTest::newRow("join") << "tarvo://scene/join_focus_together?secret_code=AB12CD" << false
                              << QStringList{"join:AB12CD"} << none;
        // The focus check comes before the join: the action is not called at all, and the toast is
        // the only effect.
        QTest::newRow("join while focusing") << "tarvo://scene/join_focus_together?secret_code=AB12CD" << true
                                             << none
                                             << QStringList{"当前正在专注中...请在该专注结束后加入新的「一起专注」"};
        QTest::newRow("join without code") << "tarvo://scene/join_focus_together" << false << none
                                           << QStringList{"缺少参数：code"};
        // The code reaches the action percent-decoded: a%20b becomes "a b".
        QTest::newRow("join with an encoded code") << "tarvo://scene/join_focus_together?secret_code=a%20b" << false
                                                   << QStringList{"join:a b"} << none;
        // A known authority with a missing or unknown path is ignored without a toast, unlike a
        // known path with a missing parameter.
        QTest::newRow("scene without path") << "tarvo://scene" << false << none << none;
        QTest::newRow("scene other path") << "tarvo://scene/other?secret_code=AB12CD" << false << none << none;
        QTest::newRow("open") << "tarvo://box/open_boxdata?uuid=0d9c8b7a-6f5e-4d3c-8b2a-1f0e9d8c7b6a" << false
                              << QStringList{"open:0d9c8b7a-6f5e-4d3c-8b2a-1f0e9d8c7b6a"} << none;
        QTest::newRow("open without query") << "tarvo://box/open_boxdata" << false << none
                                            << QStringList{"缺少参数：uuid"};
        QTest::newRow("open unknown") << "tarvo://box/open_boxdata?uuid=ffffffff-0000-4000-8000-000000000000"
                                      << false << none << QStringList{"未找到该数据"};
        QTest::newRow("toggle done todo") << "tarvo://box/toggle_todo?uuid=5f1c2a9e-0b7d-4c1e-9a53-2f8e6d4b7a10"
                                          << false << QStringList{"todo:5f1c2a9e-0b7d-4c1e-9a53-2f8e6d4b7a10:undone"}
                                          << none;
        QTest::newRow("toggle undone todo") << "tarvo://box/toggle_todo?uuid=a3e4b5c6-d7e8-4f90-8a1b-2c3d4e5f6a7b"
                                            << false
                                            << QStringList{"todo:a3e4b5c6-d7e8-4f90-8a1b-2c3d4e5f6a7b:done"} << none;
        QTest::newRow("toggle countdown") << "tarvo://box/toggle_todo?uuid=0d9c8b7a-6f5e-4d3c-8b2a-1f0e9d8c7b6a"
                                          << false << none << QStringList{"该数据不是待办"};
        // Another parameter does not stand in for uuid; id=1 counts as missing.
        QTest::newRow("toggle without uuid") << "tarvo://box/toggle_todo?id=1" << false << none
                                             << QStringList{"缺少参数：uuid"};
        QTest::newRow("toggle unknown") << "tarvo://box/toggle_todo?uuid=nope" << false << none
                                        << QStringList{"未找到该数据"};
        QTest::newRow("toggle unreadable todo") << "tarvo://box/toggle_todo?uuid=7777aaaa-0000-4000-8000-bbbbbbbbbbbb"
                                                << false << none << none;
        QTest::newRow("box without path") << "tarvo://box" << false << none << none;
        QTest::newRow("box other path") << "tarvo://box/delete?uuid=0d9c8b7a-6f5e-4d3c-8b2a-1f0e9d8c7b6a" << false
                                        << none << none;
        QTest::newRow("uuid authority") << "tarvo://0d9c8b7a-6f5e-4d3c-8b2a-1f0e9d8c7b6a" << false
                                        << QStringList{"open:0d9c8b7a-6f5e-4d3c-8b2a-1f0e9d8c7b6a"} << none;
        // QUrl lower-cases the host part of a URL, and a lower-cased uuid would miss the item in
        // findItem. The trailing slash must not become part of the uuid either.
        QTest::newRow("uuid authority keeps its case") << "tarvo://B0A1C2D3-E4F5-4A6B-8C7D-9E0F1A2B3C4D/" << false
                                                       << QStringList{"open:B0A1C2D3-E4F5-4A6B-8C7D-9E0F1A2B3C4D"}
                                                       << none;
        // An unknown uuid in the authority stays silent, while the same uuid given to open_boxdata
        // shows a toast.
        QTest::newRow("unknown authority") << "tarvo://ffffffff-0000-4000-8000-000000000000" << false << none
                                           << none;
        QTest::newRow("another scheme") << "https://box/open_boxdata?uuid=x" << false << none << none;
    }
    void linkForms() {
        QFETCH(QString, link);
        QFETCH(bool, focusing);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, toasts);
        // The fixture starts the shell, so receive acts on the link at once and the results can be
        // compared straight after it.
        ShellFixture f;
        FakeActions actions;
        actions.focusing = focusing;
        AppLinkHandler handler(&actions);
        handler.receive(link);
        QCOMPARE(actions.calls, calls);
        QCOMPARE(f.toastTexts(), toasts);
        // Checks the value stored beside each toast text; rows without toasts skip the loop.
        for (const auto &toast : f.ui.toasts)
            QCOMPARE(toast.second, 2000);
    }

    // The app's own actions read and write the item store: a toggle link
    // flips the stored todo and keeps the rest of its data.
    void toggleLinksChangeTheStoredTodo() {
        ShellFixture f;
        TemporaryItemStore store;
        RecordingSync sync;
        // The priority field plays no part in toggling; it is there to show that the other fields
        // survive the rewrite.
        BoxData done = makeItem("11111111-2222-4333-8444-555555555555", "todo", "{}",
                                R"({"content":"写周报","status":"done","priority":2})");
        BoxData countdown = makeItem("66666666-7777-4888-9999-000000000000", "countdown", "{}", R"({"name":"考试"})");
        Tests::waitFor(BoxDataTool::set(done));
        Tests::waitFor(BoxDataTool::set(countdown));
        AppLinkHandler handler(AppLinkActions::app());

        handler.receive("tarvo://box/toggle_todo?uuid=11111111-2222-4333-8444-555555555555");
        // The data is compared as text, so the order of the keys and the compact form must survive
        // as well as the values.
        QCOMPARE(BoxDataTool::get("11111111-2222-4333-8444-555555555555")->data,
                 QStringLiteral(R"({"content":"写周报","status":"undone","priority":2})"));
        // Two hand-overs come from the two set calls above and the third from the toggle.
        QCOMPARE(sync.handOvers.size(), 3); // the change went to the sync bridge too
        handler.receive("tarvo://box/toggle_todo?uuid=11111111-2222-4333-8444-555555555555");
        QCOMPARE(BoxDataTool::get("11111111-2222-4333-8444-555555555555")->data,
                 QStringLiteral(R"({"content":"写周报","status":"done","priority":2})"));

        handler.receive("tarvo://box/toggle_todo?uuid=66666666-7777-4888-9999-000000000000");
        handler.receive("tarvo://box/open_boxdata?uuid=00000000-0000-4000-8000-000000000000");
        // The list is complete: the two toggles that worked showed no toast, and the two refused
        // links showed one each.
        QCOMPARE(f.toastTexts(), (QStringList{"该数据不是待办", "未找到该数据"}));
        QCOMPARE(BoxDataTool::get("66666666-7777-4888-9999-000000000000")->data,
                 QStringLiteral(R"({"name":"考试"})"));

        // A deleted todo is no longer found.
        BoxData stored = *BoxDataTool::get("11111111-2222-4333-8444-555555555555");
        // Deletes the copy just read from the store, because `done` still holds the data from
        // before the toggles.
        QVERIFY(BoxDataTool::del(stored));
        handler.receive("tarvo://box/toggle_todo?uuid=11111111-2222-4333-8444-555555555555");
        QCOMPARE(f.toastTexts().last(), QStringLiteral("未找到该数据"));
    }

    // The link inside a command line or hand-over text.
    void linkInText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("link");
        QTest::newRow("alone") << "tarvo://box/open_boxdata?uuid=x" << "tarvo://box/open_boxdata?uuid=x";
        QTest::newRow("after options") << "--minimized tarvo://scene/join_focus_together?secret_code=A"
                                       << "tarvo://scene/join_focus_together?secret_code=A";
        // The scheme is matched without regard to case, but the link is returned as it was
        // written.
        QTest::newRow("capital scheme") << "TARVO://box" << "TARVO://box";
        QTest::newRow("none") << "--self-test" << "";
        QTest::newRow("empty") << "" << "";
    }
    void linkInText() {
        QFETCH(QString, text);
        QFETCH(QString, link);
        QCOMPARE(AppLinkHandler::linkIn(text), link);
    }

    // Links that come before the shell wait for it, in their order.
    void linksWaitForTheShell() {
        // The shell is made but not started, so the handler has to hold what it receives.
        ShellFixture f(localMs(2025, 3, 14, 10, 30), false);
        FakeActions actions;
        AppLinkHandler handler(&actions);
        handler.receive("tarvo://0d9c8b7a-6f5e-4d3c-8b2a-1f0e9d8c7b6a");
        handler.receive("--other");
        handler.receive("tarvo://box/open_boxdata");
        QVERIFY(actions.calls.isEmpty());
        // Three texts came in, but "--other" holds no link and is dropped at once. The link
        // without a uuid is kept, since its parameters are looked at only when it is acted on.
        QCOMPARE(handler.heldLinks().size(), 2);
        f.shell->start();
        // This handler was made directly and not through install(), so the test tells it about the
        // start itself.
        handler.shellStarted();
        // The first held link gives the call and the second gives the toast, which shows that both
        // were replayed.
        QCOMPARE(actions.calls, QStringList{"open:0d9c8b7a-6f5e-4d3c-8b2a-1f0e9d8c7b6a"});
        QCOMPARE(f.toastTexts(), QStringList{"缺少参数：uuid"});
        QVERIFY(handler.heldLinks().isEmpty());
    }

    // The process handler registers the scheme with the running program and
    // follows the stream: the start link once the shell is up, hand-overs as
    // they come.
    void installRegistersAndSubscribes() {
        ShellFixture f(localMs(2025, 3, 14, 10, 30), false);
        // The start link has no secret_code on purpose: handling it shows a toast that can be
        // counted, and no focus session is joined.
        auto *links = new FakeAppLinks(QStringLiteral("tarvo://scene/join_focus_together"));
        // The fake has to be in the registry before install(), which registers the scheme through
        // it.
        PluginRegistry::instance()->replaceService(links);
        AppLinkHandler *handler = AppLinkHandler::install();
        QCOMPARE(links->registrations,
                 (QList<QStringList>{{"tarvo", QCoreApplication::applicationFilePath()}}));
        // The start link is already known here but must wait for the shell.
        QVERIFY(f.ui.toasts.isEmpty());
        // Unlike in the test above, nobody calls shellStarted here: the installed handler learns
        // of the start by itself.
        f.shell->start();
        QCOMPARE(f.toastTexts(), QStringList{"缺少参数：code"});
        // Hand-overs arrive on Global's app-link stream.
        Q_EMIT Global::instance()->appLinkReceived("tarvo://scene/join_focus_together");
        QCOMPARE(f.toastTexts().size(), 2);
        // Installing again neither subscribes twice nor takes the start link again.
        AppLinkHandler::install();
        Q_EMIT Global::instance()->appLinkReceived("tarvo://scene/join_focus_together");
        // One more emit gives exactly one more toast, from 2 to 3. A second subscription would add
        // two, and taking the start link again would add one as well.
        QCOMPARE(f.toastTexts().size(), 3);
        QCOMPARE(AppLinkHandler::instance(), handler);
    }
};

QTEST_MAIN(TestAppLinks)
#include "tst_app_links.moc"
