// Hostile inputs of the account and data pages, timed by a heartbeat on the
// UI thread (not part of the test run). Run:
//   build/tests/page/me/bench_hostile_inputs [bomb MiB, default 300] [entries, default 100000]
// Rows:
//   1. the cloud backup sheet downloading a gzip bomb (a reply of a few
//      hundred kilobytes that unpacks to `bomb MiB`) from the fake server;
//   2. importing a ".vkx" with `entries` entries (past the entry limit);
//   3. importing a ".vkx" at the entry limit (accepted: unpacked, checked,
//      swapped in, the store reopened).
// For each: the longest wait between two heartbeats (10 ms timer), the most
// UI-thread processor time between two of them, the wall time until the
// outcome, and the process's peak resident memory during the row.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

#include "app_globals.h"
#include "gzip_bomb.h"
#include "heartbeat.h"
#include "process_stats.h"
#include "page/me/cloud_backup_sheet.h"
#include "page/schedule/store/box_data_tool.h"
#include "page/schedule/store/box_database_helper.h"
#include "page/setting/pages/box_data_transfer.h"
#include "sign_in_fixture.h"
#include "../setting_pages/transfer_fixture.h"

using Json = nlohmann::ordered_json;
using namespace TransferFixture;

namespace {

using ProcessStats::takePeakMiB;

void report(const char *row, const Heartbeat &beat, qint64 wallMs, const QString &outcome) {
    std::printf("%-44s longest wait %7.1f ms, longest UI-thread work %7.1f ms, %6lld ms to the outcome, peak %7.1f MiB: %s\n",
                row, beat.longestWaitMs(), beat.longestBusyMs(), static_cast<long long>(wallMs), takePeakMiB(),
                qPrintable(outcome));
    std::fflush(stdout);
}

// Runs the event loop until `done` or `limitMs` passed.
bool spin(const std::function<bool()> &done, int limitMs) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

} // namespace

int main(int argc, char **argv) {
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const qint64 bombMiB = argc > 1 ? std::max(1, atoi(argv[1])) : 300;
    const int entries = argc > 2 ? std::max(10, atoi(argv[2])) : 100000;

    std::printf("Leaves out: the window and its drawing (the sheet's state and the import run as the app runs them,\n"
                "with a recording UI bridge); the network is a loopback fake server in this process (its work and\n"
                "memory, such as the bomb's reply, count as the app's); the archives are written before each timing.\n");

    SignInFixture f;
    f.start();
    f.reset();
    Tests::appSettings()->setValue(QStringLiteral("hasImportV3"), QStringLiteral("true"));
    Tests::waitFor(BoxDatabaseHelper::instance()->init());
    Tests::waitFor(f.manager()->loginAndWait(QStringLiteral("token-user-1")));
    putItems(QStringLiteral("live"), 500);
    takePeakMiB();

    // 1. The gzip bomb.
    {
        const QString bomb = gzipBombText(bombMiB << 20);
        f.api.overrideReply(QStringLiteral("/sync/pull"), Json{{"message", "ok"}, {"content", bomb.toStdString()}});
        const QStringList before = liveUuids();
        takePeakMiB();
        Heartbeat beat;
        QElapsedTimer wall;
        wall.start();
        CloudBackupSheetState::open();
        const QString word = i18n(QStringLiteral("云端备份过大，无法读取"));
        const bool refused = spin([&] { return f.lastToast() == word; }, 120000);
        beat.stop();
        const QString row = QStringLiteral("gzip bomb, %1 KB unpacking to %2 MiB").arg(bomb.size() / 1024).arg(bombMiB);
        report(qPrintable(row), beat, wall.elapsed(), QStringLiteral("%1, %2").arg(refused ? QStringLiteral("refused") : QStringLiteral("NOT refused"),
                                                                   liveUuids() == before ? QStringLiteral("store unchanged")
                                                                                         : QStringLiteral("STORE CHANGED")));
        if (auto *sheet = CloudBackupSheetState::current())
            sheet->deleteLater();
    }

    QTemporaryDir outside;
    const QString good = outside.filePath(QStringLiteral("good.vkx"));
    Tests::waitFor(BoxDataTransfer::writeArchiveInBackground(root(), good));
    QByteArray store;
    {
        int error = 0;
        zip_t *z = zip_open(QFile::encodeName(good).constData(), ZIP_RDONLY, &error);
        zip_stat_t st;
        zip_stat(z, "objects.db", 0, &st);
        store.resize(qsizetype(st.size));
        zip_file_t *file = zip_fopen(z, "objects.db", 0);
        zip_fread(file, store.data(), st.size);
        zip_fclose(file);
        zip_discard(z);
    }
    auto archiveWith = [&](int count) {
        QList<Entry> list{{QStringLiteral("objects.db"), store}};
        for (int i = 1; i < count; ++i)
            list.append({QStringLiteral("2025-%1/image/p%2.png").arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(i), "png"});
        const QString path = outside.filePath(QStringLiteral("n%1.vkx").arg(count));
        makeArchive(path, list);
        return path;
    };

    // 2. and 3. The imports.
    const int limit = BoxDataTransfer::defaultLimits().maxEntries;
    for (const int count : {entries, limit}) {
        const QString path = archiveWith(count);
        const QStringList before = liveUuids();
        takePeakMiB();
        Heartbeat beat;
        QElapsedTimer wall;
        wall.start();
        auto task = BoxDataTransfer::importArchive(path);
        spin([&] { return task.isReady(); }, 600000);
        beat.stop();
        const BoxDataTransfer::Outcome outcome = Tests::waitFor(std::move(task));
        const QString text = outcome.ok() ? QStringLiteral("imported, store open: %1").arg(BoxDatabaseHelper::instance()->isOpen())
                                          : BoxDataTransfer::messageFor(outcome) +
                                                (liveUuids() == before ? QStringLiteral(" (store unchanged)")
                                                                       : QStringLiteral(" (STORE CHANGED)"));
        report(qPrintable(QStringLiteral(".vkx with %1 entries").arg(count)), beat, wall.elapsed(), text);
    }
    return 0;
}
