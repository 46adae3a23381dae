/*
 * Tests the functions that make a program the desktop's handler for a URL scheme and give it a
 * launcher entry. Quoting the command and editing the text of mimeapps.list are checked as plain
 * string functions through data rows. registerScheme() and registerLauncher() are checked by
 * letting them write and then reading the files back from the user's data and config folders. The
 * tests share those folders, so those that need a known start remove the old files first.
 */
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

#include "url_scheme_registration.h"

using namespace UrlSchemeRegistration;

namespace {
// A file that cannot be opened reads as an empty string, so a check that some text is absent would
// pass on a missing file. Such checks therefore follow one that finds text in the same file.
QString readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
// Asked for on each call and not cached; on Linux the result follows XDG_DATA_HOME, and that of
// mimeappsPath() follows XDG_CONFIG_HOME.
QString applicationsDir() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/applications");
}
QString mimeappsPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/mimeapps.list");
}
} // namespace

class TestUrlSchemeRegistration : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The program path is one argument whatever it holds; nothing in it can
    // add arguments, field codes or shell expansions.
    void execLineQuotesThePath_data() {
        // The expected text carries two layers of escaping. Exec quoting puts a backslash before a
        // quote, backtick, dollar or backslash, and the desktop file's string format then doubles
        // every backslash. C++ escaping comes on top in these literals.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/opt/tarvo/tarvo" << "\"/opt/tarvo/tarvo\" %u";
        QTest::newRow("blank") << "/home/a b/tarvo" << "\"/home/a b/tarvo\" %u";
        // The quote in the path first becomes \" and then \\", so two backslashes stand before it
        // in the file.
        QTest::newRow("quote") << "/x/\"q/tarvo" << "\"/x/\\\\\"q/tarvo\" %u";
        QTest::newRow("dollar and backtick") << "/x/$HOME`id`/tarvo" << "\"/x/\\\\$HOME\\\\`id\\\\`/tarvo\" %u";
        // The path holds one backslash; quoting makes it two and the string format makes those
        // four.
        QTest::newRow("backslash") << "/x\\y/tarvo" << "\"/x\\\\\\\\y/tarvo\" %u";
        // A percent sign starts a field code, so one from the path is doubled. Only the %u at the
        // end remains a field code, the place where the link goes.
        QTest::newRow("percent") << "/x/%u/tarvo" << "\"/x/%%u/tarvo\" %u";
        // From here on the path is refused, which shows as an empty result. A newline, for one,
        // would end the Exec line and start another key.
        QTest::newRow("relative") << "tarvo" << "";
        QTest::newRow("newline") << "/x/\n/tarvo" << "";
        QTest::newRow("empty") << "" << "";
    }
    void execLineQuotesThePath() {
        QFETCH(QString, path);
        QFETCH(QString, exec);
        QCOMPARE(execLine(path), exec);
    }

    void defaultApplicationInMimeapps_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        const QString e = QStringLiteral("x-scheme-handler/tarvo=tarvo-url-handler.desktop");
        // A missing file is passed as empty text; the section is then created with no blank line
        // before it.
        QTest::newRow("no file") << "" << "[Default Applications]\n" + e + "\n";
        QTest::newRow("other section only")
            << "[Added Associations]\ntext/plain=gedit.desktop;\n"
            << "[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\n" + e + "\n";
        // The new line goes after the section's last entry and before the blank line that
        // separates the next section.
        QTest::newRow("appended to the section")
            << "[Default Applications]\ntext/html=firefox.desktop\n\n[Added Associations]\na/b=c.desktop;\n"
            << "[Default Applications]\ntext/html=firefox.desktop\n" + e +
                   "\n\n[Added Associations]\na/b=c.desktop;\n";
        // The first old entry is replaced where it stands, ahead of text/html, and the later one
        // is removed.
        QTest::newRow("old handler replaced, duplicates dropped")
            << "[Default Applications]\nx-scheme-handler/tarvo=old.desktop\ntext/html=f.desktop\n"
               "x-scheme-handler/tarvo=older.desktop\n"
            << "[Default Applications]\n" + e + "\ntext/html=f.desktop\n";
        // The whole key has to match: tarvox begins with tarvo but is another scheme.
        QTest::newRow("prefix of another type untouched")
            << "[Default Applications]\nx-scheme-handler/tarvox=o.desktop\n"
            << "[Default Applications]\nx-scheme-handler/tarvox=o.desktop\n" + e + "\n";
    }
    void defaultApplicationInMimeapps() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QCOMPARE(withDefaultApplication(before, QStringLiteral("x-scheme-handler/tarvo"),
                                        QStringLiteral("tarvo-url-handler.desktop")),
                 after);
    }

    // Registration writes both files; a second start from another folder
    // rewrites the command with the new path and keeps other defaults.
    void registerWritesEntryAndDefault() {
        // The applications folder stays missing so that registerScheme() has to create it. The
        // config folder is made here because the test writes its own mimeapps.list, and opening a
        // file does not create folders.
        QDir(applicationsDir()).removeRecursively();
        QFile::remove(mimeappsPath());
        QDir().mkpath(QFileInfo(mimeappsPath()).absolutePath());
        {
            // The scope closes the file, so its content is on disk before registerScheme() reads
            // it.
            QFile f(mimeappsPath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[Default Applications]\ntext/html=firefox.desktop\n");
        }
        QVERIFY(registerScheme(QStringLiteral("tarvo"), QStringLiteral("/opt/tarvo/tarvo")));
        const QString entryPath = QDir(applicationsDir()).filePath(QStringLiteral("tarvo-url-handler.desktop"));
        const QString text = readAll(entryPath);
        QVERIFY(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
        QVERIFY(text.contains(QStringLiteral("\nType=Application\n")));
        QVERIFY(text.contains(QStringLiteral("\nMimeType=x-scheme-handler/tarvo;\n")));
        QVERIFY(readAll(entryPath).contains(QStringLiteral("\nExec=\"/opt/tarvo/tarvo\" %u\n")));
        // Compares the whole file, which shows both that the other default is kept and that
        // nothing else was added.
        QCOMPARE(readAll(mimeappsPath()), QStringLiteral("[Default Applications]\ntext/html=firefox.desktop\n"
                                                         "x-scheme-handler/tarvo=tarvo-url-handler.desktop\n"));

        QVERIFY(registerScheme(QStringLiteral("tarvo"), QStringLiteral("/home/u/apps/tarvo")));
        QVERIFY(readAll(entryPath).contains(QStringLiteral("\nExec=\"/home/u/apps/tarvo\" %u\n")));
        QVERIFY(!readAll(entryPath).contains(QStringLiteral("/opt/tarvo")));
        // The second registration has to replace its own line and not append another.
        QCOMPARE(readAll(mimeappsPath()).count(QStringLiteral("x-scheme-handler/tarvo=")), 1);
    }

    // A start that registers the same entries again leaves the files as
    // they are (no rewrite, which waits for the disk); a changed entry is
    // still rewritten.
    void unchangedEntriesAreNotRewritten() {
        QDir(applicationsDir()).removeRecursively();
        QFile::remove(mimeappsPath());
        QTemporaryDir source;
        const QString icon = source.filePath(QStringLiteral("logo.png"));
        {
            QFile f(icon);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("PNG-bytes");
        }
        QVERIFY(registerScheme(QStringLiteral("tarvo"), QStringLiteral("/opt/tarvo/tarvo")));
        QVERIFY(registerLauncher(QStringLiteral("/opt/tarvo/tarvo"), icon));
        const QString installedIcon = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                      QStringLiteral("/icons/hicolor/256x256/apps/tarvo.png");
        // The order matters: files[0] is the scheme handler's entry and files[1] the launcher's,
        // as the checks at the end use them.
        const QStringList files{QDir(applicationsDir()).filePath(QStringLiteral("tarvo-url-handler.desktop")),
                                QDir(applicationsDir()).filePath(QStringLiteral("tarvo.desktop")), installedIcon,
                                mimeappsPath()};
        // A rewrite replaces the file (a new inode), so an unchanged inode
        // means the file was left alone.
        QList<quint64> inodes;
        for (const QString &f : files) {
            struct stat st {};
            // A result of 0 also proves that the first registration created each of the four
            // files.
            QCOMPARE(::stat(QFile::encodeName(f).constData(), &st), 0);
            inodes << quint64(st.st_ino);
        }
        QVERIFY(registerScheme(QStringLiteral("tarvo"), QStringLiteral("/opt/tarvo/tarvo")));
        QVERIFY(registerLauncher(QStringLiteral("/opt/tarvo/tarvo"), icon));
        for (int i = 0; i < files.size(); ++i) {
            struct stat st {};
            QCOMPARE(::stat(QFile::encodeName(files[i]).constData(), &st), 0);
            // Prints the path, since the loop would otherwise not tell which file was rewritten.
            QVERIFY2(quint64(st.st_ino) == inodes[i], qPrintable(files[i]));
        }
        // Another path changes both entries.
        QVERIFY(registerScheme(QStringLiteral("tarvo"), QStringLiteral("/srv/tarvo/tarvo")));
        QVERIFY(registerLauncher(QStringLiteral("/srv/tarvo/tarvo"), icon));
        QVERIFY(readAll(files[0]).contains(QStringLiteral("\nExec=\"/srv/tarvo/tarvo\" %u\n")));
        // The launcher's command ends after the path, without %u, as it is started without a link.
        QVERIFY(readAll(files[1]).contains(QStringLiteral("\nExec=\"/srv/tarvo/tarvo\"\n")));
    }

    // The launcher entry is visible (unlike the scheme handler's), starts the
    // program without a link and names the icon it installs beside it.
    void launcherEntryAndIcon() {
        QTemporaryDir source;
        const QString icon = source.filePath(QStringLiteral("logo.png"));
        {
            QFile f(icon);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("PNG-bytes");
        }
        QVERIFY(registerLauncher(QStringLiteral("/opt/tarvo/tarvo"), icon));
        const QString text = readAll(QDir(applicationsDir()).filePath(QStringLiteral("tarvo.desktop")));
        QVERIFY(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
        // Each text is matched with a newline on both sides, so only a complete line counts:
        // GenericName=Tarvo would not pass for Name=Tarvo. The header's own newline serves the
        // first entry.
        for (const char *line : {"Name=Tarvo", "Icon=tarvo", "Exec=\"/opt/tarvo/tarvo\"", "Categories=Utility;Office;"})
            QVERIFY2(text.contains(QLatin1Char('\n') + QLatin1String(line) + QLatin1Char('\n')), line);
        QVERIFY(!text.contains(QStringLiteral("NoDisplay")));
        const QString installed = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                  QStringLiteral("/icons/hicolor/256x256/apps/tarvo.png");
        // The icon is copied byte for byte; the content is no real image, so the test also relies
        // on it not being decoded.
        QCOMPARE(readAll(installed), QStringLiteral("PNG-bytes"));

        // Either bad argument alone is enough for a refusal: here the program path is relative,
        // below it is good but the icon does not exist.
        QVERIFY(!registerLauncher(QStringLiteral("relative/tarvo"), icon));
        QVERIFY(!registerLauncher(QStringLiteral("/opt/tarvo/tarvo"), source.filePath(QStringLiteral("missing.png"))));
    }

    // The scheme becomes part of a file name, as tarvo gives tarvo-url-handler.desktop, so "../x"
    // would lead out of the applications folder. An empty scheme and a relative program path are
    // refused too.
    void refusesUnusableInput() {
        QVERIFY(!registerScheme(QStringLiteral("tarvo"), QStringLiteral("relative/tarvo")));
        QVERIFY(!registerScheme(QStringLiteral("../x"), QStringLiteral("/opt/tarvo/tarvo")));
        QVERIFY(!registerScheme(QString(), QStringLiteral("/opt/tarvo/tarvo")));
    }
};

QTEST_MAIN(TestUrlSchemeRegistration)
#include "tst_url_scheme_registration.moc"
