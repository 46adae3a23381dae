// The today card and the focus page's today list shown in a window while
// todos due today keep arriving: the store holds [rows] todos due today
// (default 1,500) among 20,000 other items, then 20 chunks of 500 items
// (30 of them due today) are stored on the worker 150 ms apart, as a sync
// arrival does. Prints the longest UI-thread stall a heartbeat saw (10 ms,
// or [beat] ms: a wait can be up to one beat longer than the stall in it) and
// the most processor time the UI thread spent between two beats, per round
// (median and worst of the rounds), and how the lists' rows changed (lists
// shown, resets). Run it under a display, through the isolating wrapper (it
// opens the settings database in the home folder):
//   xvfb-run -a -s "-screen 0 1920x1080x24" tests/support/run_isolated.sh
//       build/tests/shell/bench_today_lists [rows] [rounds] [beat]
// (one command line).
#include <QDate>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <qcoro/qcorotimer.h>
#include <vector>

#include "app_globals.h"
#include "heartbeat.h"
#include "page/route/app_theme.h"
#include "page/scene/focus_page/focus_today_todo_state.h"
#include "page/schedule/store/box_data_tool.h"
#include "page/schedule/store/box_database_helper.h"
#include "page/schedule/today/today_todo_card_state.h"
#include "utils/database_helper.h"
#include "utils/settings.h"
#include "wait_for.h"

namespace {

const char *kLists = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tarvo.Route
import Tarvo.Schedule
import Tarvo.FocusPage
Control {
    padding: 24
    font: AppTheme.font
    Material.theme: AppTheme.dark ? Material.Dark : Material.Light
    Material.accent: AppTheme.accent
    Material.foreground: AppTheme.bodyTextColor
    background: Rectangle { color: AppTheme.scaffoldBackground }
    contentItem: Row {
        spacing: 24
        TodayTodoCard { width: 360; height: 328 }
        FocusTodayTodoList { width: 360; height: 328 }
    }
})";

BoxData todo(const QString &uuid, qint64 endMs, int n) {
    BoxData item(uuid, QStringLiteral("todo"), 1'700'000'000'000 + n,
                 QStringLiteral("{\"status\":\"%1\",\"content\":\"待办 %2\"}").arg(n % 5 ? "undone" : "done").arg(n),
                 n % 2 ? QStringLiteral("{}") : QStringLiteral("{\"color\":\"#4CAF50\",\"sticky_on_top\":\"false\"}"));
    item.startTime = endMs - 3'600'000;
    item.endTime = endMs;
    return item;
}

BoxData other(const QString &uuid, int n) {
    const qint64 start = 1'735'660'800'000 + qint64(n % 365) * 86'400'000;
    return BoxData(uuid, n % 3 ? QStringLiteral("focusRecord") : QStringLiteral("countdown"), start,
                   QStringLiteral("{\"content\":\"条目 %1\"}").arg(n), QStringLiteral("{}"), start, start + 3'600'000);
}

QCoro::Task<> arrive(QList<QList<BoxData>> chunks) {
    for (QList<BoxData> &chunk : chunks) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(150));
        co_await BoxDataTool::setMany(chunk, false);
    }
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    const QStringList arguments = app.arguments();
    const int rows = arguments.size() > 1 ? arguments[1].toInt() : 1500;
    const int rounds = arguments.size() > 2 ? arguments[2].toInt() : 3;
    const int beatMs = arguments.size() > 3 ? std::max(1, arguments[3].toInt()) : 10;
    QTemporaryDir dir;
    BoxDataTool::setSyncHandOver([](const YjsSyncManager::ItemMap &) {});
    BoxDatabaseHelper::instance()->bindStore(BoxDatabaseHelper::openStore(dir.path()));
    Tests::waitFor(DatabaseHelper::initDatabase());
    Tests::waitFor(Tests::appSettings()->init());
    Tests::setAppPage(QStringLiteral("scene"));

    const qint64 dayStart = QDate::currentDate().startOfDay().toMSecsSinceEpoch();
    QList<BoxData> seed;
    for (int n = 0; n < rows; ++n)
        seed << todo(QStringLiteral("seed-%1").arg(n), dayStart + 60'000 + qint64(n) * 86'000'000 / rows, n);
    for (int n = 0; n < 20'000; ++n)
        seed << other(QStringLiteral("other-%1").arg(n), n);
    Tests::waitFor(BoxDataTool::setMany(seed, false));

    AppTheme::installFonts();
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(kLists, QUrl(QStringLiteral("qrc:/bench/TodayLists.qml")));
    std::unique_ptr<QQuickItem> frame(qobject_cast<QQuickItem *>(component.create()));
    if (!frame) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    QQuickWindow window;
    window.resize(800, 400);
    frame->setParentItem(window.contentItem());
    frame->setSize(QSizeF(800, 400));
    window.show();
    const auto settle = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    };
    settle(1500);
    auto *card = frame->findChild<TodayTodoCardState *>();
    auto *list = frame->findChild<FocusTodayTodoState *>();
    if (!card || !list) {
        std::fprintf(stderr, "the lists' states were not found\n");
        return 1;
    }
    std::printf("today rows shown: card %lld, list %lld\n", static_cast<long long>(card->itemList().size()),
                static_cast<long long>(list->rows()->count()));

    std::vector<double> stalls, busy;
    for (int round = 0; round < rounds; ++round) {
        QList<QList<BoxData>> chunks;
        for (int c = 0; c < 20; ++c) {
            QList<BoxData> chunk;
            for (int n = 0; n < 500; ++n) {
                const int k = (round * 20 + c) * 500 + n;
                if (n % 16 == 0 && chunk.size() < 500)
                    chunk << todo(QStringLiteral("arrived-%1").arg(k), dayStart + 60'000 + qint64(k * 7919) % 86'000'000, k);
                else
                    chunk << other(QStringLiteral("arrived-%1").arg(k), k);
            }
            chunks << chunk;
        }
        const int cardShown = card->rebuildCount(), listShown = list->reloadCount();
        const int cardResets = card->rows()->resetCount(), listResets = list->rows()->resetCount();
        Heartbeat heartbeat(beatMs);
        Tests::waitFor(arrive(chunks));
        settle(1000);
        stalls.push_back(heartbeat.longestWaitMs());
        busy.push_back(heartbeat.longestBusyMs());
        std::printf("  round %d: longest UI-thread stall %.1f ms (processor time %.1f ms); lists shown card %d, list %d; "
                    "resets card %d, list %d; rows now %lld\n",
                    round + 1, heartbeat.longestWaitMs(), heartbeat.longestBusyMs(), card->rebuildCount() - cardShown,
                    list->reloadCount() - listShown, card->rows()->resetCount() - cardResets,
                    list->rows()->resetCount() - listResets, static_cast<long long>(card->rows()->count()));
    }
    std::printf("today lists in a window, %d rounds of 20 chunks, %d ms heartbeat: longest UI-thread stall median %.1f ms, "
                "worst %.1f ms; processor time median %.1f ms, worst %.1f ms\n",
                rounds, beatMs, median(stalls), *std::max_element(stalls.begin(), stalls.end()), median(busy),
                *std::max_element(busy.begin(), busy.end()));
    frame.reset();
    BoxDatabaseHelper::instance()->close();
    DatabaseHelper::close();
    return 0;
}
