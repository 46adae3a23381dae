// Export and import of a large box store (not part of the test run). Run:
//   build/tests/page/setting_pages/bench_box_data_transfer [items, default 100000]
// It works in a temporary home folder and prints time and peak memory
// (the process's resident high-water mark, reset before each step).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

#include "app_globals.h"
#include "page/schedule/store/box_data_tool.h"
#include "page/schedule/store/box_database_helper.h"
#include "page/setting/pages/box_data_transfer.h"
#include "utils/database_helper.h"
#include "utils/secret_store.h"
#include "utils/settings.h"
#include "process_stats.h"
#include "wait_for.h"

namespace {

using ProcessStats::takePeakMiB;

// Takes the number from the VmRSS line, which is in KiB: "VmRSS: 204800 kB" loses its
// six-character label, is trimmed and split, and 204800 / 1024 gives 200 MiB. Returns 0 where the
// file or the line is missing.
double currentMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    // Declared before the application object, so the folder is removed after it. The variables
    // below are set before QApplication is built, since Qt picks its platform plugin there, and
    // before any path is asked for.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // An argument that is no number reads as 0 and is raised to 1, so the store has at least one
    // item.
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;

    SecretStore::setBackend(SecretStore::Backend::File);
    Tests::waitFor(DatabaseHelper::initDatabase());
    Tests::waitFor(Tests::appSettings()->init());
    Tests::appSettings()->setValue(QStringLiteral("hasImportV3"), QStringLiteral("true"));
    Tests::waitFor(BoxDatabaseHelper::instance()->init());

    // The store: `count` items with some text each, in batches, and one
    // month folder with 200 small attachments.
    for (int start = 0; start < count; start += 10000) {
        QList<BoxData> items;
        // The inner limit shortens the last batch: 25000 items go in as 10000, 10000 and 5000. Ids
        // run on across batches, so none replaces another. The index is widened before it is
        // multiplied, because 100000 * 60000 does not fit in 32 bits.
        for (int i = start; i < std::min(count, start + 10000); ++i)
            items << BoxData(QStringLiteral("item-%1").arg(i), i % 3 ? QStringLiteral("todo") : QStringLiteral("focusRecord"),
                             1735660800000 + qint64(i) * 60000,
                             QStringLiteral("{\"content\":\"条目 %1 的内容，写得稍长一些以接近真实的笔记\",\"status\":\"undone\"}").arg(i),
                             QStringLiteral("{\"color\":\"#2196F3\"}"));
        Tests::waitFor(BoxDataTool::setMany(items, false), 600000);
    }
    const QString root = BoxDatabaseHelper::getBoxRootPath();
    QDir().mkpath(root + QStringLiteral("2025-01/image"));
    for (int i = 0; i < 200; ++i) {
        QFile f(root + QStringLiteral("2025-01/image/p%1.png").arg(i));
        f.open(QIODevice::WriteOnly);
        // Each file repeats a byte of its own, so the 200 contents differ but compress to almost
        // nothing; the archive size says little about real pictures.
        f.write(QByteArray(20 * 1024, char(i)));
    }
    const qint64 storeBytes = QFileInfo(root + QStringLiteral("objects.db")).size();
    std::printf("items: %d, data file: %.1f MiB, attachments: 200 x 20 KiB\n", count, storeBytes / 1048576.0);
    std::printf("resident before the export: %.1f MiB\n", currentMiB());

    const QString archive = home.filePath(QStringLiteral("bench.vkx"));
    // The result is dropped: the call is made to reset the mark, so that the peak of filling the
    // store is not counted as the export's.
    takePeakMiB();
    QElapsedTimer timer;
    timer.start();
    const auto exported = Tests::waitFor(BoxDataTransfer::writeArchiveInBackground(root, archive), 600000);
    // Read before the peak, so that taking the memory figure is not part of the measured time.
    const qint64 exportMs = timer.elapsed();
    const double exportPeak = takePeakMiB();
    if (!exported.ok()) {
        std::fprintf(stderr, "export failed: %s\n", qPrintable(exported.error));
        return 1;
    }
    std::printf("export: %lld ms, archive %.1f MiB, peak resident %.1f MiB\n", exportMs,
                QFileInfo(archive).size() / 1048576.0, exportPeak);

    std::printf("resident before the import: %.1f MiB\n", currentMiB());
    takePeakMiB();
    timer.restart();
    // Imports into the store that the archive came from, which still holds the same items, so
    // their number must not change.
    const auto imported = Tests::waitFor(BoxDataTransfer::importArchive(archive), 600000);
    const qint64 importMs = timer.elapsed();
    const double importPeak = takePeakMiB();
    if (!imported.ok()) {
        std::fprintf(stderr, "import failed: %s\n", qPrintable(imported.error));
        return 1;
    }
    const int after = int(BoxDataTool::getAll(true).size());
    std::printf("import: %lld ms, peak resident %.1f MiB, items after: %d\n", importMs, importPeak, after);
    BoxDatabaseHelper::instance()->close();
    // Lost or doubled items end the run with exit code 1. The store is closed first, because its
    // folder is deleted when main returns.
    return after == count ? 0 : 1;
}
