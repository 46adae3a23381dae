// Frame times of a list of 2,000 mixed item cards while it scrolls, and the
// time to build one card. Run under a virtual X server with OpenGL:
//   HOME=$(mktemp -d) QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1920x1080x24" \
//       build/tests/page/box/box_item/bench_box_item_cards
// Prints the median and 99th percentile of the frame intervals (one frame
// per scroll step, the view asking for the next frame at once) and of the
// GUI thread's work per frame, then the mean time to build a card's model
// and a whole card (QML instance, first layout), and the time to build a
// focus-mode tile of the focus home as the item card and as its light tile,
// and the processor time and object count of one todo entry of the home
// page's today card (with the argument "entry [pages]", only that figure).
#include <QDate>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "app_globals.h"
#include "box_item_fixture.h"
#include "page/route/app_theme.h"
#include "page/scene/focus/focus_json.h"

using Json = nlohmann::ordered_json;
using namespace BoxItemFixture;

namespace {

// Processor time of the calling thread, in ms.
double threadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

QList<BoxData> mixedItems(int count) {
    const QDateTime today = QDate::currentDate().startOfDay();
    const Json pomodoro{{"work", "1500000"}, {"rest", "300000"}, {"repeat", "4"}};
    const Json records = Json::array({Json{{"name", "喝水"}, {"icon", "0xe544"}, {"color", "#2196F3"}, {"duration", ""}}});
    QList<BoxData> items;
    for (int i = 0; i < count; ++i) {
        const QString uuid = QStringLiteral("item-%1").arg(i);
        switch (i % 6) {
        case 0:
        case 1: {
            BoxData todo = todoItem(uuid, QStringLiteral("待办事项 %1：整理资料并发给同事").arg(i), std::nullopt,
                                    today.addDays(i % 5 - 2), {}, Json{{"star", i % 4 ? "false" : "true"}}, i % 3 == 0);
            if (i % 12 == 0) {
                Json data = Json::parse(todo.data.toStdString());
                data["step"] = Json::array({Json{{"content", "第一步"}, {"status", "done"}}, Json{{"content", "第二步"}, {"status", "undone"}}});
                todo.data = QString::fromStdString(data.dump());
            }
            items << todo;
            break;
        }
        case 2: items << countdownItem(uuid, today.addDays(i % 40 - 20).addSecs(3600 * (i % 3))); break;
        case 3: items << focusMode(uuid, QStringLiteral("番茄计时"), "#3F51B5", pomodoro, QStringLiteral("专心")); break;
        case 4: {
            const Json process = Json::array({entry("work", today.addSecs(9 * 3600), Json{{"instant_record", records}, {"thought", "顺利"}}),
                                              entry("finish", today.addSecs(9 * 3600 + 1500))});
            items << focusRecord(uuid, process);
            break;
        }
        default: items << item(uuid, QStringLiteral("scene"), Json{{"name", "书房"}}, Json{{"star", "true"}}); break;
        }
    }
    return items;
}

double percentile(QList<double> values, double p) {
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype index = std::min<qsizetype>(values.size() - 1, qsizetype(p * (values.size() - 1) + 0.5));
    return values[index];
}

} // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    Tests::appSettings()->setValue(QStringLiteral("locale"), QStringLiteral("zh-CN"));
    AppTheme::installFonts();
    const QList<BoxData> items = mixedItems(2000);
    QVariantList maps;
    for (const BoxData &item : items)
        maps << FocusJson::toVariant(item.toJson()).toMap();

    // A list entry of the home page's today card (a todo due today, as
    // BoxItemListWidget with the card's settings): what one new row costs
    // when todos arrive among the visible ones. Processor time of the GUI
    // thread per entry for pages of 8 entries (as many as the card shows),
    // built in a shown window, and the objects one entry holds.
    {
        const qint64 dayStart = QDate::currentDate().startOfDay().toMSecsSinceEpoch();
        QVariantList todos;
        for (int i = 0; i < 8; ++i) {
            BoxData todo(QStringLiteral("today-%1").arg(i), QStringLiteral("todo"), 1'700'000'000'000 + i,
                         QStringLiteral("{\"status\":\"%1\",\"content\":\"待办 %2\"}").arg(i % 5 ? "undone" : "done").arg(i),
                         i % 2 ? QStringLiteral("{}") : QStringLiteral("{\"color\":\"#4CAF50\",\"sticky_on_top\":\"false\"}"));
            todo.endTime = dayStart + 60'000 + qint64(i) * 10'000'000;
            todo.startTime = *todo.endTime - 3'600'000;
            todos << FocusJson::toVariant(todo.toJson()).toMap();
        }
        QQuickView shown;
        shown.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        shown.resize(360, 400);
        shown.show();
        QQmlComponent entryComponent(shown.engine());
        entryComponent.setData("import QtQuick\nimport Tarvo.Box\nBoxItemListWidget { width: 328; showBorder: true;"
                               " shownKinds: ['todo'] }", QUrl());
        int objects = 0;
        auto page = [&] {
            const double start = threadMs();
            QList<QObject *> made;
            for (const QVariant &todo : todos) {
                QObject *object = entryComponent.createWithInitialProperties({{"boxData", todo}});
                auto *item = qobject_cast<QQuickItem *>(object);
                if (!item) {
                    std::fprintf(stderr, "%s\n", qPrintable(entryComponent.errorString()));
                    std::exit(1);
                }
                item->setParentItem(shown.contentItem());
                (void)item->implicitHeight();
                made << object;
            }
            const double ms = threadMs() - start;
            objects = made.first()->findChildren<QObject *>().size() + 1;
            qDeleteAll(made);
            return ms / todos.size();
        };
        page();
        // "entry <pages>" builds more pages (for a profiler).
        const QStringList arguments = app.arguments();
        const qsizetype at = arguments.indexOf(QStringLiteral("entry"));
        const int pages = at >= 0 && at + 1 < arguments.size() ? std::max(1, arguments[at + 1].toInt()) : 25;
        QList<double> entryMs;
        for (int round = 0; round < pages; ++round)
            entryMs << page();
        std::printf("today-card todo entry build (GUI thread CPU, median of %d pages of 8): %.3f ms, p90 %.3f ms; "
                    "%d objects in one entry\n", pages, percentile(entryMs, 0.5), percentile(entryMs, 0.9), objects);
    }
    if (app.arguments().contains(QStringLiteral("entry")))
        return 0;

    // Card model build time.
    {
        BoxItemCard card;
        QElapsedTimer timer;
        timer.start();
        const int rounds = 4000;
        for (int i = 0; i < rounds; ++i)
            card.setBoxData(maps[i % maps.size()].toMap());
        std::printf("card model build: %.3f ms (mean of %d, mixed kinds)\n", timer.nsecsElapsed() / 1e6 / rounds, rounds);
    }

    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(480, 900);

    // Whole card build time: a QML instance with its first layout.
    {
        QQmlComponent component(view.engine());
        component.setData("import QtQuick\nimport Tarvo.Box\nBoxItemWidget { width: 440 }", QUrl());
        QElapsedTimer timer;
        const int rounds = 300;
        qint64 total = 0;
        QList<double> each;
        for (int i = 0; i < rounds; ++i) {
            timer.start();
            QObject *object = component.createWithInitialProperties({{"boxData", maps[i % maps.size()]}});
            auto *card = qobject_cast<QQuickItem *>(object);
            if (!card) {
                std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
                return 1;
            }
            (void)card->implicitHeight();
            total += timer.nsecsElapsed();
            each << timer.nsecsElapsed() / 1e6;
            delete object;
        }
        std::printf("card build (QML instance): mean %.3f ms, median %.3f ms, p99 %.3f ms (%d cards, the first one "
                    "loads the types)\n", total / 1e6 / rounds, percentile(each, 0.5), percentile(each, 0.99), rounds);
    }

    // A focus-mode tile of the focus home, as the item card and as the
    // light tile that stands in for it there: each built in a 250×120 cell
    // of the shown window, the two alternating so that both see the same
    // machine. Processor time of the GUI thread, which a busy machine does
    // not inflate the way it does wall time.
    {
        const Json pomodoro{{"work", "1500000"}, {"rest", "300000"}, {"repeat", "1"}};
        QVariantList modes;
        for (int i = 0; i < 28; ++i)
            modes << FocusJson::toVariant(focusMode(QStringLiteral("mode-%1").arg(i), i % 2 ? QStringLiteral("正计时")
                                                                                          : QStringLiteral("番茄计时"),
                                                    "#FF9800", pomodoro)
                                              .toJson())
                         .toMap();
        QQuickView shown;
        shown.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        shown.resize(300, 200);
        shown.show();
        QQmlComponent widget(shown.engine());
        widget.setData("import QtQuick\nimport Tarvo.Box\nBoxItemWidget { width: 250; height: 120; expanded: true;"
                       " useScale: true; shownKinds: ['focusMode'] }", QUrl());
        QQmlComponent light(shown.engine());
        light.setData("import QtQuick\nimport Tarvo.Box\nFocusModeCard { width: 250; height: 120 }", QUrl());
        // One page of tiles (28, as many as a 1280×800 window shows).
        auto page = [&](QQmlComponent &component) {
            const double start = threadMs();
            QList<QObject *> made;
            for (const QVariant &mode : modes) {
                QObject *object = component.createWithInitialProperties({{"boxData", mode}});
                if (auto *item = qobject_cast<QQuickItem *>(object))
                    item->setParentItem(shown.contentItem());
                made << object;
            }
            const double ms = threadMs() - start;
            qDeleteAll(made);
            return ms;
        };
        page(widget);
        page(light);
        QList<double> widgetMs, lightMs;
        for (int round = 0; round < 15; ++round) {
            widgetMs << page(widget) / modes.size();
            lightMs << page(light) / modes.size();
        }
        std::printf("focus-mode tile build (GUI thread CPU, median of 15 pages of 28): item card %.3f ms, "
                    "light tile %.3f ms\n", percentile(widgetMs, 0.5), percentile(lightMs, 0.5));
    }

    view.setInitialProperties({{"cards", maps}});
    view.setSource(QUrl::fromLocalFile(QStringLiteral(TARVO_BOX_ITEM_TEST_DIR "/BoxItemBenchList.qml")));
    if (!view.rootObject()) {
        for (const auto &e : view.errors())
            std::fprintf(stderr, "%s\n", qPrintable(e.toString()));
        return 1;
    }
    view.show();
    QObject *list = view.rootObject()->property("list").value<QObject *>();

    QList<double> intervals;
    QList<double> guiWork;
    QElapsedTimer frameClock;
    QElapsedTimer workClock;
    const int frames = 1200;
    const double step = 24; // px per frame: a brisk scroll
    int frame = -30;        // warm-up frames are not counted
    QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&] {
        if (frame >= 0 && frameClock.isValid())
            intervals << frameClock.nsecsElapsed() / 1e6;
        frameClock.start();
        if (++frame >= frames) {
            app.quit();
            return;
        }
        // Scroll one step: the GUI thread's share of the next frame starts here.
        workClock.start();
        const double y = list->property("contentY").toDouble() + step;
        const double max = list->property("contentHeight").toDouble() - list->property("height").toDouble();
        list->setProperty("contentY", y > max ? 0.0 : y);
        QMetaObject::invokeMethod(list, "forceLayout");
        if (frame >= 0)
            guiWork << workClock.nsecsElapsed() / 1e6;
        view.update();
    });
    view.update();
    app.exec();

    std::printf("scroll frames: %lld, interval median %.2f ms, p99 %.2f ms, max %.2f ms\n", qint64(intervals.size()),
                percentile(intervals, 0.5), percentile(intervals, 0.99), percentile(intervals, 1.0));
    std::printf("GUI work per frame (scroll + new cards): median %.2f ms, p99 %.2f ms\n", percentile(guiWork, 0.5),
                percentile(guiWork, 0.99));
    std::printf("scene graph: %s\n", qPrintable(view.rendererInterface() ? QString::number(int(view.rendererInterface()->graphicsApi())) : QStringLiteral("?")));
    return 0;
}
