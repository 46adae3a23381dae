/*
 * Builds small ZIP archives in temporary folders, some sound and some hostile, damaged or cut
 * short, and checks what SafeExtractor makes of them. The name rule is tested alone first; the
 * later tests go through extractToNewFolder and judge it by its result and by the files left on
 * disk, which filesBelow lists. Each test has its own QTemporaryDir, so they share no files, but
 * they do share the process. Qt Test runs the slots in the order they are declared, and the
 * library loading test relies on that: it has to come before any other slot that opens an archive.
 */
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "theme_test_support.h"
#include "utils/archive_runtime.h"
#include "utils/safe_extractor.h"

class TestSafeExtractor : public QObject {
    Q_OBJECT

    // Every file below `folder`, relative, sorted.
    static QStringList filesBelow(const QString &folder) {
        // Only files are listed, so an empty folder left behind does not show here. Hidden is
        // needed to descend into folders such as ".staging-1", and System brings in links whose
        // target is missing.
        QStringList files;
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(folder).relativeFilePath(it.next());
        // The iterator promises no order; sorting lets callers compare against a fixed list.
        files.sort();
        return files;
    }

private Q_SLOTS:
    void entryNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("file") << "info.json" << true;
        QTest::newRow("nested") << "lang/zh-CN/info.json" << true;
        QTest::newRow("folder") << "res/" << true;
        // Only a segment that is exactly ".." is a parent step. Here the segments are "a..b" and
        // "...txt", so a plain search for ".." would wrongly refuse this name.
        QTest::newRow("dots in a name") << "a..b/...txt" << true;
        QTest::newRow("parent step") << "../x" << false;
        // The first ".." cancels "a" and the second one leaves the folder, so looking at the start
        // of the name is not enough.
        QTest::newRow("parent step inside") << "a/../../x" << false;
        QTest::newRow("parent only") << ".." << false;
        QTest::newRow("current step") << "./a" << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("backslash parent") << "..\\x" << false;
        QTest::newRow("drive letter") << "C:/x" << false;
        // There is no slash after the colon, so a check for absolute paths alone would let this
        // name through. On Windows it means a path on drive C.
        QTest::newRow("drive relative") << "c:x" << false;
        QTest::newRow("empty segment") << "a//b" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("control character") << QStringLiteral("a\nb") << false;
    }
    void entryNames() {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QCOMPARE(SafeExtractor::isSafeEntryName(name), safe);
    }

    // The archive library (and libzip with it, for the app) loads with the
    // first archive: the name checks above did not need it.
    void archiveLibraryLoadsWithTheFirstArchive() {
        // This holds only while nothing before it in the process has opened an archive. A new slot
        // that extracts something belongs below this one.
        QVERIFY(!ArchiveRuntime::isLoaded());
        // On Linux this file lists what is mapped into the process, so the test does not have to
        // take the word of ArchiveRuntime::isLoaded() for it.
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        QVERIFY(!maps.readAll().contains("/archive.so"));
        maps.close();
        QTemporaryDir dir;
        const QString archive = dir.filePath(QStringLiteral("one.zip"));
        QVERIFY(writeZip(archive, {{QStringLiteral("a.txt"), "a"}}));
        const auto result = SafeExtractor::extractToNewFolder(archive, dir.path(), QStringLiteral(".s-"));
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(result.fileCount, 1);
        QVERIFY(ArchiveRuntime::isLoaded());
        // Opened a second time so that reading starts at the beginning again and shows the
        // mappings as they are after the extraction.
        QVERIFY(maps.open(QIODevice::ReadOnly));
        QVERIFY(maps.readAll().contains("/archive.so"));
    }

    void extractsIntoANewFolder() {
        QTemporaryDir dir;
        const QString archive = dir.filePath(QStringLiteral("good.zip"));
        QVERIFY(writeZip(archive, {{QStringLiteral("info.json"), "{}"},
                                   {QStringLiteral("res/"), {}, ZipEntry::folder},
                                   {QStringLiteral("res/bg.png"), "PNG"},
                                   {QStringLiteral("lang/en-US/info.json"), "{\"a\":1}"}}));
        // This folder does not exist yet; the extraction has to create it.
        const QString parent = dir.filePath(QStringLiteral("root"));
        const auto result = SafeExtractor::extractToNewFolder(archive, parent, QStringLiteral(".staging-"));
        QVERIFY2(result.ok, qPrintable(result.error));
        // The result is expected below the canonical parent. The temporary folder may itself be
        // reached through a link, and then the plain paths would differ.
        QCOMPARE(QFileInfo(result.folder).path(), QFileInfo(parent).canonicalFilePath());
        QVERIFY(QFileInfo(result.folder).fileName().startsWith(QLatin1String(".staging-")));
        QCOMPARE(filesBelow(result.folder),
                 QStringList({QStringLiteral("info.json"), QStringLiteral("lang/en-US/info.json"),
                              QStringLiteral("res/bg.png")}));
        QCOMPARE(readFile(result.folder + QStringLiteral("/res/bg.png")), QByteArray("PNG"));
        // The archive has four entries, but "res/" is a folder and does not count: 4 - 1 = 3.
        QCOMPARE(result.fileCount, 3);
    }

    // A refused archive leaves nothing behind: not the entry outside, not
    // the part already extracted, not the extraction folder.
    void refusesArchive_data() {
        QTest::addColumn<QList<ZipEntry>>("entries");
        QTest::addColumn<QString>("outsideFile");
        // Placed first in most rows, so that a harmless entry comes before the refused one and
        // there may already be something to clean up.
        const ZipEntry info{QStringLiteral("info.json"), "{}"};
        QTest::newRow("parent step") << QList<ZipEntry>{info, {QStringLiteral("../x"), "evil"}} << "x";
        // The extraction folder is root/<staging> below the temporary folder. From its "a", the
        // three parent steps lead to the staging folder, to root and to the temporary folder, so
        // the file would land at "y" there.
        QTest::newRow("deep parent step") << QList<ZipEntry>{info, {QStringLiteral("a/../../../y"), "evil"}} << "y";
        QTest::newRow("absolute path") << QList<ZipEntry>{info, {QStringLiteral("/tmp/tarvo-abs"), "evil"}} << "";
        QTest::newRow("backslash") << QList<ZipEntry>{info, {QStringLiteral("..\\z"), "evil"}} << "z";
        QTest::newRow("link entry") << QList<ZipEntry>{info, {QStringLiteral("link"), "../../etc", ZipEntry::link}}
                                    << "";
        // "up/w" has no parent step and passes as a name. It would only leave the folder through
        // the link "up", so the link entry itself has to be refused.
        QTest::newRow("link then write through it")
            << QList<ZipEntry>{{QStringLiteral("up"), "..", ZipEntry::link}, {QStringLiteral("up/w"), "evil"}} << "w";
        QTest::newRow("link to an absolute target")
            << QList<ZipEntry>{info, {QStringLiteral("lib"), "/etc", ZipEntry::link}} << "";
        QTest::newRow("parent step into a sibling folder")
            << QList<ZipEntry>{info, {QStringLiteral("../kept/main.html"), "replaced"}} << "kept/main.html";
    }
    void refusesArchive() {
        QFETCH(QList<ZipEntry>, entries);
        QFETCH(QString, outsideFile);
        QTemporaryDir dir;
        const QString archive = dir.filePath(QStringLiteral("bad.zip"));
        QVERIFY(writeZip(archive, entries));
        const QString parent = dir.filePath(QStringLiteral("root"));
        const auto result = SafeExtractor::extractToNewFolder(archive, parent, QStringLiteral(".staging-"));
        QVERIFY(!result.ok);
        QVERIFY(!result.error.isEmpty());
        // The listing starts above root, so it also shows a file that landed beside the extraction
        // folder and not just one inside it.
        QCOMPARE(filesBelow(dir.path()), QStringList({QStringLiteral("bad.zip")}));
        // filesBelow does not show empty folders, so this looks for a leftover extraction folder.
        // If root was never created, the list is empty as well and the check holds.
        QCOMPARE(QDir(parent).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        if (!outsideFile.isEmpty())
            QVERIFY(!QFileInfo::exists(dir.filePath(outsideFile)));
        // This path lies outside the temporary folder, so the listing above cannot see it.
        QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/tarvo-abs")));
    }

    // A refused entry name reaches the error text (and so the log) escaped:
    // a line break, NUL or direction mark cannot forge a log line or hide a
    // parent step behind it.
    void refusedEntryNameIsShownEscaped() {
        QTemporaryDir dir;
        const QString archive = dir.filePath(QStringLiteral("hidden.zip"));
        // "#" stands for the NUL the ZIP writer cannot take; it is put into
        // both headers afterwards.
        const QString name = QStringLiteral("ok.txt\n[info] fine#\\\"") + QChar(0x202E) + QStringLiteral("/../../x");
        QVERIFY(writeZip(archive, {{QStringLiteral("info.json"), "{}"}, {name, "evil"}}));
        QByteArray bytes = readFile(archive);
        // A ZIP file stores each name twice, in the entry's local header and in the central
        // directory. Two matches show that the replacement below reaches both and touches nothing
        // else.
        QCOMPARE(bytes.count("fine#"), 2);
        // Both strings are five bytes long, so the name lengths and offsets stored in the archive
        // stay right. The explicit length is needed because a NUL would otherwise end the literal.
        bytes.replace("fine#", QByteArray("fine\0", 5));
        QVERIFY(writeFile(archive, bytes));
        const auto result = SafeExtractor::extractToNewFolder(archive, dir.filePath(QStringLiteral("root")),
                                                              QStringLiteral(".s-"));
        QVERIFY(!result.ok);
        QCOMPARE(result.error,
                 QStringLiteral("refused entry name: \"ok.txt\\u000a[info] fine\\u0000\\\\\\\"\\u202e/../../x\""));
        // Long names are cut: of 300 characters the first 256 are kept, and the dots that mark the
        // cut stand inside the closing quote.
        QCOMPARE(SafeExtractor::printableEntryName(QString(300, QLatin1Char('a'))),
                 QLatin1Char('"') + QString(256, QLatin1Char('a')) + QStringLiteral("...\""));
    }

    void refusesDamagedContent() {
        QTemporaryDir dir;
        const QString archive = dir.filePath(QStringLiteral("damaged.zip"));
        QByteArray text;
        // Varied numbers (0, 919, 838, ...) keep the text from compressing to almost nothing, so
        // the byte changed below still falls inside this entry's data.
        for (int i = 0; i < 2000; ++i)
            text += QByteArray::number(i * 7919 % 1000) + ' ';
        QVERIFY(writeZip(archive, {{QStringLiteral("info.json"), "{}"}, {QStringLiteral("data.txt"), text}}));
        QByteArray bytes = readFile(archive);
        // indexOf finds the copy of the name in the local header, which comes before the central
        // directory. The offset skips the 8 bytes of the name and 32 more.
        const qsizetype middle = bytes.indexOf("data.txt") + 40;  // inside the compressed data
        // XOR with a value other than zero changes the byte whatever it was. The file keeps its
        // length and its headers, so only the content is wrong.
        bytes[middle] = char(bytes[middle] ^ 0x5A);
        QVERIFY(writeFile(archive, bytes));
        const auto result = SafeExtractor::extractToNewFolder(archive, dir.filePath(QStringLiteral("root")),
                                                              QStringLiteral(".s-"));
        QVERIFY(!result.ok);
        QVERIFY(result.error.contains(QLatin1String("damaged")));
        // The sound info.json comes before the damaged entry, and it must not survive either.
        QCOMPARE(filesBelow(dir.filePath(QStringLiteral("root"))), QStringList());
    }

    void capsEntriesAndSizes() {
        QTemporaryDir dir;
        const QString archive = dir.filePath(QStringLiteral("big.zip"));
        QVERIFY(writeZip(archive, {{QStringLiteral("a"), QByteArray(100, 'a')},
                                   {QStringLiteral("b"), QByteArray(100, 'b')},
                                   {QStringLiteral("c"), QByteArray(100, 'c')}}));
        SafeExtractor::Limits limits;
        limits.maxEntries = 2;
        auto result = SafeExtractor::extractToNewFolder(archive, dir.path(), QStringLiteral(".s-"), limits);
        QVERIFY(!result.ok);
        QVERIFY(result.error.contains(QLatin1String("entries")));

        // Back to the defaults, so that each attempt tests one cap alone.
        limits = {};
        // One byte below the size of each entry, which tests the edge of the cap.
        limits.maxEntryBytes = 99;
        result = SafeExtractor::extractToNewFolder(archive, dir.path(), QStringLiteral(".s-"), limits);
        QVERIFY(!result.ok);
        QVERIFY(result.error.contains(QLatin1String("too large")));

        limits = {};
        // Entries a and b make 200 bytes and fit; c brings the sum to 300, over the cap, though no
        // entry is larger than 100.
        limits.maxTotalBytes = 250;
        result = SafeExtractor::extractToNewFolder(archive, dir.path(), QStringLiteral(".s-"), limits);
        QVERIFY(!result.ok);
        // All three attempts extracted into this same folder, so one listing shows that none of
        // them left a file.
        QCOMPARE(filesBelow(dir.path()), QStringList({QStringLiteral("big.zip")}));
    }

    void refusesWhatIsNoZip() {
        QTemporaryDir dir;
        const QString archive = dir.filePath(QStringLiteral("text.qvk"));
        QVERIFY(writeFile(archive, "this is not a zip archive"));
        const auto result = SafeExtractor::extractToNewFolder(archive, dir.path(), QStringLiteral(".s-"));
        QVERIFY(!result.ok);
        // An archive path with no file behind it also has to come back as a failed result.
        QVERIFY(!SafeExtractor::extractToNewFolder(dir.filePath(QStringLiteral("missing.zip")), dir.path(),
                                                   QStringLiteral(".s-"))
                     .ok);
        QCOMPARE(filesBelow(dir.path()), QStringList({QStringLiteral("text.qvk")}));
    }

    // An archive cut short (a download that broke off) is refused whole.
    void refusesTruncatedArchive_data() {
        QTest::addColumn<int>("cutBytes");
        // A negative value asks for half the file, because the size of the archive is not known
        // here.
        QTest::newRow("half") << -1;
        // A ZIP end record without a comment is 22 bytes long, so this cut removes just that
        // record and leaves the entries whole.
        QTest::newRow("end record") << 22;
        QTest::newRow("one byte") << 1;
    }
    void refusesTruncatedArchive() {
        QFETCH(int, cutBytes);
        QTemporaryDir dir;
        const QString archive = dir.filePath(QStringLiteral("cut.zip"));
        QVERIFY(writeZip(archive, {{QStringLiteral("info.json"), "{}"}, {QStringLiteral("a.txt"), QByteArray(4000, 'a')}}));
        const QByteArray bytes = readFile(archive);
        // For an archive of 300 bytes the three rows would keep 150, 278 and 299 bytes.
        QVERIFY(writeFile(archive, bytes.left(cutBytes < 0 ? bytes.size() / 2 : bytes.size() - cutBytes)));
        const auto result = SafeExtractor::extractToNewFolder(archive, dir.filePath(QStringLiteral("root")),
                                                              QStringLiteral(".s-"));
        QVERIFY(!result.ok);
        QVERIFY(!result.error.isEmpty());
        QCOMPARE(filesBelow(dir.path()), QStringList({QStringLiteral("cut.zip")}));
    }

    void swapReplacesTheOldFolderOnlyWhenTheNewOneMovesIn() {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("theme"));
        // The theme folder does not exist yet, so writeFile is relied on to create it along with
        // the file.
        QVERIFY(writeFile(target + QStringLiteral("/old.txt"), "old"));
        const QString staged = dir.filePath(QStringLiteral(".staging-1"));
        QVERIFY(writeFile(staged + QStringLiteral("/new.txt"), "new"));

        QString error;
        QVERIFY(SafeExtractor::swapInFolder(staged, target, &error));
        // One listing shows three things: the new file is in place, old.txt is gone, and neither
        // the staged folder nor a set-aside copy still holds files.
        QCOMPARE(filesBelow(dir.path()), QStringList({QStringLiteral("theme/new.txt")}));

        // A staged folder that cannot be moved in leaves the installed one.
        QVERIFY(!SafeExtractor::swapInFolder(dir.filePath(QStringLiteral("missing")), target, &error));
        QVERIFY(!error.isEmpty());
        // The failed swap must end with the target as it was, so the old folder may not be lost
        // before the new one has moved in.
        QCOMPARE(filesBelow(dir.path()), QStringList({QStringLiteral("theme/new.txt")}));
    }
};

QTEST_GUILESS_MAIN(TestSafeExtractor)
#include "tst_safe_extractor.moc"
