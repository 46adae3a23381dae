/*
 * Checks how a source text becomes the text shown: file names are turned into language tags, files
 * are loaded into a TranslationSet, and the current language is chosen from the setting or the
 * system. The lookup order is tested on a set filled by hand, the rest through
 * BetterLocalizationExtension with the app's own files or a temporary folder. The loaded texts,
 * the locale setting and the system name are shared by the whole process. cleanup() empties the
 * last two after each row, while the texts stay until the next load, so tests that call i18n()
 * load first.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "app_globals.h"
#include "wait_for.h"
#include "localization/better_i18n.h"
#include "localization/better_localization.h"
#include "localization/translation_set.h"
#include "utils/settings.h"

namespace {

// An empty tag counts as no setting, and the system's language then decides.
void setLocaleSetting(const QString &tag) { Tests::appSettings()->map()->set("locale", tag); }

// Creates missing folders, so "more/en-US.json" works in an empty one. The file is closed on
// return, so its bytes are written out before a load reads them.
void writeFile(const QString &path, const QByteArray &content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

class TestLocalization : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() {
        setLocaleSetting(QString());
        BetterLocalizationExtension::setSystemLocaleName(QString());
    }

    // The tag is the name up to its first dot, without blanks and with hyphens for underscores.
    // The language becomes lower case, a script gets one capital and a region becomes upper case:
    // "EN _us.old.json" gives en-US.
    void normalizesFileLanguages_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("language");
        QTest::newRow("lower with underscore") << "zh_cn.json" << "zh-CN";
        QTest::newRow("already normal") << "en-US.json" << "en-US";
        QTest::newRow("script") << "zh_hant_tw.po" << "zh-Hant-TW";
        QTest::newRow("blanks and two dots") << "EN _us.old.json" << "en-US";
        QTest::newRow("language only") << "FR.json" << "fr";
    }
    void normalizesFileLanguages() {
        QFETCH(QString, name);
        QFETCH(QString, language);
        QCOMPARE(TranslationSet::languageOfFile(name), language);
    }

    // The order is the exact tag, the tag cut from its end, another tag of the same language,
    // English, and last the source itself. For C in zh-Hant-TW, zh-Hant has no entry, so the cut
    // goes on to zh. D exists only in zh-CN, so French finds neither its own nor an English text
    // and shows "D".
    void lookupFallsBackInOrder_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("expected");
        QTest::newRow("exact") << "A" << "zh-CN" << "A-zhCN";
        QTest::newRow("exact english") << "A" << "en-US" << "A-enUS";
        QTest::newRow("cut to script") << "B" << "zh-Hant-TW" << "B-zhHant";
        QTest::newRow("cut to language") << "C" << "zh-Hant-TW" << "C-zh";
        QTest::newRow("first sharing the language") << "A" << "zh-TW" << "A-zhCN";
        QTest::newRow("english region") << "A" << "en-GB" << "A-enUS";
        QTest::newRow("unknown language to english") << "A" << "fr-FR" << "A-enUS";
        QTest::newRow("no english: source") << "D" << "fr-FR" << "D";
        QTest::newRow("english only, chinese asked") << "E" << "zh-CN" << "E-enUS";
        QTest::newRow("no entry") << "Z" << "zh-CN" << "Z";
    }
    void lookupFallsBackInOrder() {
        QFETCH(QString, source);
        QFETCH(QString, tag);
        QFETCH(QString, expected);
        TranslationSet set;
        set.merge("zh-CN", {{"A", "A-zhCN"}, {"D", "D-zhCN"}});
        set.merge("en-US", {{"A", "A-enUS"}, {"E", "E-enUS"}});
        set.merge("zh-Hant", {{"B", "B-zhHant"}});
        set.merge("zh", {{"B", "B-zh"}, {"C", "C-zh"}});
        QCOMPARE(set.lookup(source, tag), expected);
    }

    // An empty setting column lets the system column decide; otherwise the setting wins. "C" and
    // "POSIX" name no language and give en-US.
    void currentLanguageFollowsSettingAndSystem_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        const int zh = int(LanguageItemType::zhCN), en = int(LanguageItemType::enUS);
        QTest::newRow("setting en-US") << "en-US" << "zh_CN" << "en-US" << en << "Today";
        QTest::newRow("setting zh-CN") << "zh-CN" << "en_US" << "zh-CN" << zh << "今天";
        QTest::newRow("system zh_CN") << "" << "zh_CN" << "zh-CN" << zh << "今天";
        // The type is zhCN for zh-CN but not for zh-TW, while the text lookup still finds Chinese
        // through the shared language. Text and type can therefore differ.
        QTest::newRow("system zh_TW: Chinese texts, English forms") << "" << "zh_TW" << "zh-TW" << en << "今天";
        QTest::newRow("system en_GB") << "" << "en_GB" << "en-GB" << en << "Today";
        QTest::newRow("system C") << "" << "C" << "en-US" << en << "Today";
        QTest::newRow("system POSIX") << "" << "POSIX" << "en-US" << en << "Today";
    }
    void currentLanguageFollowsSettingAndSystem() {
        QFETCH(QString, setting);
        QFETCH(QString, system);
        QFETCH(QString, tag);
        QFETCH(int, type);
        QFETCH(QString, text);
        QVERIFY(Tests::waitFor(BetterLocalizationExtension::load()));
        // Set after the load, so a change of language has to take effect without loading again.
        setLocaleSetting(setting);
        BetterLocalizationExtension::setSystemLocaleName(system);
        QCOMPARE(BetterLocalizationExtension::currentLocaleTag(), tag);
        QCOMPARE(int(BetterI18N::getCurrentLanguageType()), type);
        QCOMPARE(i18n("今天"), text);
        // QML's qsTr() takes the same road.
        QCOMPARE(QCoreApplication::translate("Main", "今天"), text);
        // A text without an entry comes back unchanged.
        QCOMPARE(i18n("没有这条文字"), QStringLiteral("没有这条文字"));
    }

    // A counted text takes the form of its count in the language shown:
    // English "1 task" but "0 tasks", French 0 and 1 alike, Chinese one form
    // for all, a language without a form for one its general form, and a
    // language that falls back to English English's forms. C++ (i18nCount)
    // and QML (qsTr with a count) agree.
    void countedTextsTakeTheFormOfTheirCount_data() {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        QTest::newRow("English 0") << "en-US" << 0 << "0 tasks in all";
        QTest::newRow("English 1") << "en-US" << 1 << "1 task in all";
        QTest::newRow("English 2") << "en-US" << 2 << "2 tasks in all";
        QTest::newRow("English 11") << "en-US" << 11 << "11 tasks in all";
        QTest::newRow("British English 1") << "en-GB" << 1 << "1 task in all";
        QTest::newRow("Chinese 1") << "zh-CN" << 1 << "共 1 项任务";
        QTest::newRow("Chinese 2") << "zh-CN" << 2 << "共 2 项任务";
        // French uses the form for one with 0 as well, where English takes the general form.
        QTest::newRow("French 0") << "fr-FR" << 0 << "0 tâche en tout";
        QTest::newRow("French 2") << "fr-FR" << 2 << "2 tâches en tout";
        QTest::newRow("German 1, no form for one") << "de-DE" << 1 << "1 Aufgaben insgesamt";
        // No Japanese file is written, so the text comes from English, and the count follows
        // English rules too: 1 gives "task".
        QTest::newRow("Japanese falls back to English") << "ja-JP" << 1 << "1 task in all";
    }
    // The form for one is stored under the source text with "#one" added, and the plain key holds
    // the general form. The German file has no such key, so a count of 1 gives "1 Aufgaben
    // insgesamt".
    void countedTextsTakeTheFormOfTheirCount() {
        QFETCH(QString, tag);
        QFETCH(int, count);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        writeFile(dir.filePath("zh-CN.json"), R"({"共 %n 项任务": "共 %n 项任务"})");
        // (Plain literals: moc misreads a "#" inside a raw string.)
        writeFile(dir.filePath("en-US.json"), "{\"共 %n 项任务\": \"%n tasks in all\", \"共 %n 项任务#one\": \"%n task in all\"}");
        writeFile(dir.filePath("fr.json"), "{\"共 %n 项任务\": \"%n tâches en tout\", \"共 %n 项任务#one\": \"%n tâche en tout\"}");
        writeFile(dir.filePath("de.json"), R"({"共 %n 项任务": "%n Aufgaben insgesamt"})");
        QVERIFY(BetterLocalizationExtension::loadFrom(dir.path()));
        setLocaleSetting(tag);
        QCOMPARE(i18nCount("共 %n 项任务", count), expected);
        // The count is passed as Qt's own plural argument, so this checks the installed translator
        // and not just i18nCount().
        QCOMPARE(QCoreApplication::translate("Main", "共 %n 项任务", nullptr, count), expected);
        // Without a count the general form.
        QVERIFY(i18n("共 %n 项任务").contains(QLatin1String("%n")));
    }

    void languageTableIsFixed() {
        const auto &languages = BetterI18N::supportLanguages();
        // A failed comparison leaves the function, so the indexing below stays within the table.
        QCOMPARE(languages.size(), 2);
        // The fields are the language's own name, its English name and its tag; the order of the
        // entries is checked as well.
        QCOMPARE(languages[0].second, (LanguageItem{"简体中文", "Simplified Chinese", "zh-CN"}));
        QCOMPARE(languages[1].second, (LanguageItem{"English", "English", "en-US"}));
        QCOMPARE(languageItemTypeText(LanguageItemType::enUS), QStringLiteral("LanguageItemType.enUS"));
    }

    void loadsJsonAndPoFilesFromSubfolders() {
        QTemporaryDir dir;
        writeFile(dir.filePath("zh_cn.json"), R"({"你好": "你好"})");
        writeFile(dir.filePath("more/en-US.json"), R"({"你好": "Hello"})");
        // The PO text covers three cases: a header under an empty msgid, a msgstr continued on a
        // second line ("Bon" and "jour" join to "Bonjour"), and an entry with an empty
        // translation.
        writeFile(dir.filePath("fr.po"), "# comment\nmsgid \"\"\nmsgstr \"\"\n\"Language: fr\\n\"\n\n"
                                         "msgid \"你好\"\nmsgstr \"Bon\"\n\"jour\"\n\nmsgid \"空\"\nmsgstr \"\"\n");
        QVERIFY(BetterLocalizationExtension::loadFrom(dir.path()));
        const TranslationSet &set = BetterLocalizationExtension::translations();
        QCOMPARE(set.exact("你好", "zh-CN"), QStringLiteral("你好"));
        QCOMPARE(set.exact("你好", "en-US"), QStringLiteral("Hello"));
        QCOMPARE(set.exact("你好", "fr"), QStringLiteral("Bonjour"));
        // An empty msgstr means not translated, so no entry is kept and the lookup can fall back.
        QVERIFY(!set.contains("空"));
        // No file is named fr-FR; the tag is cut to fr.
        setLocaleSetting("fr-FR");
        QCOMPARE(i18n("你好"), QStringLiteral("Bonjour"));
    }

    // Three ways to be unreadable: cut-off JSON, a value that is a number beside a valid entry,
    // and an array at the top.
    void aBadFileFailsTheWholeLoad_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not json") << QByteArray("{\"a\": ");
        QTest::newRow("value not text") << QByteArray(R"({"a": "A", "b": 2})");
        QTest::newRow("not an object") << QByteArray(R"(["a"])");
    }
    void aBadFileFailsTheWholeLoad() {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        writeFile(dir.filePath("en-US.json"), R"({"今天": "Today"})");
        writeFile(dir.filePath("zh-CN.json"), content);
        setLocaleSetting("en-US");
        // Must be announced before the load. It also makes the warning compulsory: the test fails
        // if no message names the file.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("zh-CN.json.*cannot be read"));
        QVERIFY(!BetterLocalizationExtension::loadFrom(dir.path()));
        // The valid English file is dropped along with the bad one, so even with en-US set the
        // source text is shown.
        QVERIFY(BetterLocalizationExtension::translations().isEmpty());
        QCOMPARE(i18n("今天"), QStringLiteral("今天"));
    }
};

// Supplies main() and runs the private slots as tests.
QTEST_MAIN(TestLocalization)
#include "tst_localization.moc"
