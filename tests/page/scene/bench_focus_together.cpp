// The room sheet of focus together with a room that lists a huge number of
// members, run by hand (not under ctest):
//   bench_focus_together [members] [polls]
// The app's own window (820 x 600, signed in) opens the sheet of a room whose
// "cloud_metadata" lists `members` user ids (default 200,000); the sheet
// then polls the room `polls` more times (default 2, one per 10 s of the
// fake clock) while the room stays as it was, then once more after its
// first member left and a new one joined at the end. A 1 ms heartbeat on
// the UI thread gives the longest wait between two of its ticks and the
// most processor time the thread spent in one such wait: for the opening
// (as its join button does, until the members show), for the polls that
// bring nothing new (each from the fake clock's tick to the poll's end) and
// for the poll that brings the change; with them the process's resident
// memory before and after.
//
// Left out: the start of the app and its home page (timed by bench_startup)
// with the delayed start-up work of its first 30 s, and the server. The room's replies come from a server on a thread of its
// own, so its work (building a reply of several megabytes per poll) does not
// count as the app's; the request for each member's profile is answered
// with a small refusal.
#include <QAtomicInt>
#include <QElapsedTimer>
#include <QApplication>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSemaphore>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <utility>
#include <nlohmann/json.hpp>

#include "fake_server.h"
#include "heartbeat.h"
#include "journey_app.h"
#include "page/scene/focus_together/focus_together_members.h"
#include "page/scene/focus_together/focus_together_room.h"
#include "page/setting/api_provider/http_api.h"
#include "process_stats.h"

namespace {
using Json = nlohmann::ordered_json;

double residentMiB() { return ProcessStats::memoryOf({getpid()}).resident; }

using ProcessStats::takePeakMiB;

// The room's server, on its own thread.
class RoomServerThread : public QThread {
public:
    explicit RoomServerThread(int members) : _members(members) {}
    QUrl base() const { return _base; }

protected:
    void run() override {
        FakeServer server;
        Json ids = Json::array();
        for (int i = 0; i < _members; ++i)
            ids.push_back(1000 + i);
        const Json info{{"status", 2},
                        {"creator_id", 1000},
                        {"focus_together_id", "7"},
                        {"secret_code", "HUGE01"},
                        {"data", Json{{"name", "自习室"}}.dump()},
                        {"cloud_metadata", Json{{"members", ids}}.dump()}};
        const QByteArray room = QByteArray::fromStdString(Json{{"message", "ok"}, {"code", 200}, {"info", info}}.dump());
        // The room after its first member left and another joined.
        ids.erase(ids.begin());
        ids.push_back(1000 + _members);
        Json changedInfo = info;
        changedInfo["cloud_metadata"] = Json{{"members", ids}}.dump();
        const QByteArray changed =
            QByteArray::fromStdString(Json{{"message", "ok"}, {"code", 200}, {"info", changedInfo}}.dump());
        std::fprintf(stdout, "room reply: %.1f MB\n", double(room.size()) / 1e6);
        server.on("GET", QStringLiteral("/cloud_table/focus_together/get"), [this, room, changed](const FakeServer::Request &) {
            return FakeServer::Reply{200, _changed.loadAcquire() ? changed : room};
        });
        server.on("GET", QStringLiteral("/account/profile/search"), [](const FakeServer::Request &) {
            return FakeServer::Reply{200, QByteArrayLiteral(R"({"type":"error","code":404,"message":"not found"})")};
        });
        if (!server.start())
            return;
        _base = server.baseUrl();
        _ready.release();
        exec();
    }

public:
    QSemaphore _ready;
    // From now on the room answers with its changed member list.
    QAtomicInt _changed = 0;

private:
    int _members;
    QUrl _base;
};
} // namespace

int main(int argc, char **argv) {
    QGuiApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication qapp(argc, argv);
    JourneyApp::Options options;
    options.signedIn = true;
    const int members = argc > 1 ? QByteArray(argv[1]).toInt() : 200'000;
    const int polls = argc > 2 ? QByteArray(argv[2]).toInt() : 2;
    JourneyApp app(options);
    if (!app.start())
        return 1;

    RoomServerThread serverThread(members);
    serverThread.start();
    serverThread._ready.acquire();
    qputenv("TARVO_API_BASE", (serverThread.base().toString() + QStringLiteral("/")).toUtf8());
    HttpApi::reloadBaseUrl();
    // The app's own delayed start-up work (sign-in follow-ups, the first
    // refreshes of the home pages) runs on the fake clock too: it is let run
    // before the timing, so the polls below time only the room.
    app.advance(30'000, 1000);
    JourneyApp::wait(1000);

    takePeakMiB();
    const double memoryBefore = residentMiB();
    Heartbeat heartbeat(1);
    QElapsedTimer clock;
    clock.start();
    FocusTogetherRoomState *state = FocusTogetherDialog::showFocusTogetherDialog(QStringLiteral("HUGE01"));
    QPointer<FocusTogetherRoomState> sheet(state);
    // Read through the sheet's properties, so that this program times app
    // libraries of other builds as well.
    const auto loading = [&] { return sheet->property("loading").toBool(); };
    const auto shownCount = [&] { return sheet->property("members").toList().size(); };
    auto waitShown = [&] {
        QElapsedTimer waited;
        waited.start();
        while (sheet && (loading() || shownCount() == 0) && waited.elapsed() < 60'000)
            JourneyApp::wait(5);
    };
    waitShown();
    const double firstMs = double(clock.elapsed());
    JourneyApp::wait(300);
    const double openWait = heartbeat.longestWaitMs();
    const double openBusy = heartbeat.longestBusyMs();
    // For a profile of the opening (perf record -k CLOCK_MONOTONIC).
    std::fprintf(stderr, "opening: longest stall at %.6f,%.6f (CLOCK_MONOTONIC s)\n", heartbeat.longestWaitStartS(),
                 heartbeat.longestWaitEndS());
    // One poll from the clock's tick (the fake clock moved on just short of
    // it beforehand) until its reply is applied and the window drew it.
    auto pollOnce = [&] {
        app.advance(FocusTogetherRoomState::kPollMs - 500, 500);
        JourneyApp::wait(200);
        heartbeat.restart();
        app.advance(500, 500);
        QElapsedTimer waited;
        waited.start();
        while (sheet && !loading() && waited.elapsed() < 5000)
            JourneyApp::wait(1);
        waitShown();
        JourneyApp::wait(300);
        return std::pair{heartbeat.longestWaitMs(), heartbeat.longestBusyMs()};
    };
    double sameWait = 0;
    double sameBusy = 0;
    for (int i = 0; i < polls && sheet; ++i) {
        const auto [wait, busy] = pollOnce();
        sameWait = std::max(sameWait, wait);
        sameBusy = std::max(sameBusy, busy);
    }
    serverThread._changed.storeRelease(1);
    const auto [changeWait, changeBusy] = sheet ? pollOnce() : std::pair{0.0, 0.0};
    heartbeat.stop();
    const double memoryAfter = residentMiB();
    const double memoryPeak = takePeakMiB();

    QFile loadavg(QStringLiteral("/proc/loadavg"));
    const QByteArray load = loadavg.open(QIODevice::ReadOnly) ? loadavg.readAll().trimmed() : QByteArray("unknown");
    std::fprintf(stdout, "machine load (1, 5, 15 min): %s\n", load.constData());
    std::fprintf(stdout, "members listed: %d, shown: %lld of %lld\n", members,
                 sheet ? (long long)shownCount() : -1LL,
                 sheet ? (long long)shownCount() + sheet->property("hiddenMemberCount").toLongLong() : -1LL);
    std::fprintf(stdout, "sheet shown with its members: %.0f ms after it was opened\n", firstMs);
    std::fprintf(stdout, "UI thread, opening the sheet: longest wait %.1f ms, most processor time in one wait %.1f ms\n",
                 openWait, openBusy);
    std::fprintf(stdout, "UI thread, %d polls bringing the same room: longest wait %.1f ms, most processor time in one wait %.1f ms\n",
                 polls, sameWait, sameBusy);
    std::fprintf(stdout, "UI thread, the poll bringing one member gone and one new: longest wait %.1f ms, most processor time in one wait %.1f ms\n",
                 changeWait, changeBusy);
    std::fprintf(stdout, "resident memory: %.0f MiB before, %.0f MiB after, %.0f MiB at the peak in between "
                         "(the server's replies, held in this process, included)\n",
                 memoryBefore, memoryAfter, memoryPeak);
    std::fprintf(stdout, "Left out: the app's start-up and its first 30 s of delayed work, the server's own work "
                         "(a thread of its own), the members' profiles (each answered with a small refusal), "
                         "and the window's drawing on other threads.\n");
    std::fflush(stdout);
    serverThread.quit();
    serverThread.wait();
    app.stop();
    return 0;
}
