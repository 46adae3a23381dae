#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

// Every text the app looks up (i18n("...") in C++, qsTr("...") in QML) must
// have an entry in both shipped translation files, so no screen shows a
// Chinese text to an English user or loses its Chinese text.
namespace {

QString unescape(const QString &literal) {
    QString out;
    for (qsizetype i = 0; i < literal.size(); ++i) {
        if (literal[i] == u'\\' && i + 1 < literal.size()) {
            const QChar next = literal[++i];
            out += next == u'n' ? QChar(u'\n') : next == u't' ? QChar(u'\t') : next;
        } else {
            out += literal[i];
        }
    }
    return out;
}

QMap<QString, QString> lookedUpTexts() {
    // i18n("..."), i18n(QStringLiteral("...")), i18n(u"..."_s), qsTr("..."),
    // i18nCount("...", n)
    static const QRegularExpression call(
        QStringLiteral("(?<![A-Za-z0-9_])(?:i18nCount|i18n|qsTr)\\s*\\(\\s*(?:QStringLiteral\\s*\\(\\s*|u)?\"((?:[^\"\\\\]|\\\\.)*)\""));
    QMap<QString, QString> texts; // text -> first place it is used
    QDirIterator it(TARVO_APP_SOURCE_DIR, {"*.cpp", "*.h", "*.qml", "*.js"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString content = QString::fromUtf8(file.readAll());
        auto matches = call.globalMatch(content);
        while (matches.hasNext()) {
            const auto match = matches.next();
            const QString text = unescape(match.captured(1));
            if (!texts.contains(text)) {
                const int line = int(content.left(match.capturedStart()).count(u'\n')) + 1;
                texts.insert(text, QStringLiteral("%1:%2").arg(path.mid(QStringLiteral(TARVO_APP_SOURCE_DIR).size() + 1)).arg(line));
            }
        }
    }
    return texts;
}

QJsonObject readTranslations(const QString &name) {
    QFile file(QStringLiteral(TARVO_TRANSLATION_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

class TestTranslationFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scanFindsLookups() {
        // The scan itself must see the app's lookups, or the checks below
        // would pass on nothing.
        const auto texts = lookedUpTexts();
        QVERIFY(texts.contains(QStringLiteral("今天")));
        QVERIFY(texts.size() >= 10);
    }

    void everyLookedUpTextIsTranslated_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("English") << "en-US.json";
        QTest::newRow("Chinese") << "zh-CN.json";
    }
    void everyLookedUpTextIsTranslated() {
        QFETCH(QString, file);
        const QJsonObject translations = readTranslations(file);
        QVERIFY2(!translations.isEmpty(), qPrintable(file + " is missing or empty"));
        QStringList missing;
        const auto texts = lookedUpTexts();
        for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
            const QJsonValue value = translations.value(it.key());
            if (!value.isString() || value.toString().isEmpty())
                missing << QStringLiteral("\"%1\" (%2)").arg(it.key(), it.value());
        }
        QVERIFY2(missing.isEmpty(), qPrintable(file + " lacks: " + missing.join(", ")));
    }

    // The web-engine alert keeps its source text as the key, but what the
    // user reads speaks of this platform's web engine in both languages.
    void webEngineAlertSpeaksOfThisPlatform() {
        const QString key = QStringLiteral("由于在Windows10及以下系统中，系统可能不含WebView2组件，而该组件为运行云同步、"
                                           "增强专注主题等功能所必需。因此，强烈建议安装该组件");
        QVERIFY(lookedUpTexts().contains(key));
        for (const QString &file : {QStringLiteral("en-US.json"), QStringLiteral("zh-CN.json")}) {
            const QString shown = readTranslations(file).value(key).toString();
            QVERIFY2(!shown.isEmpty(), qPrintable(file));
            QVERIFY2(!shown.contains(QLatin1String("Windows")) && !shown.contains(QLatin1String("WebView2")),
                     qPrintable(file + ": " + shown));
        }
    }

    // A counted text ("%n") reads right in English for one as for many: its
    // entry holds the number, and so does its form for one ("...#one").
    void countedTextsHaveTheEnglishFormForOne() {
        const QJsonObject english = readTranslations(QStringLiteral("en-US.json"));
        const auto texts = lookedUpTexts();
        QVERIFY(texts.contains(QStringLiteral("共 %n 项任务")));
        QStringList wrong;
        for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
            if (!it.key().contains(QLatin1String("%n")))
                continue;
            const QString many = english.value(it.key()).toString();
            const QString one = english.value(it.key() + QStringLiteral("#one")).toString();
            if (!many.contains(QLatin1String("%n")) || !one.contains(QLatin1String("%n")))
                wrong << QStringLiteral("\"%1\" (%2): \"%3\" / \"%4\"").arg(it.key(), it.value(), many, one);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(", ")));
    }

    void filesHoldTextsOnly() {
        for (const QString &file : {QStringLiteral("en-US.json"), QStringLiteral("zh-CN.json")}) {
            const QJsonObject translations = readTranslations(file);
            for (auto it = translations.begin(); it != translations.end(); ++it)
                QVERIFY2(it.value().isString(), qPrintable(file + ": " + it.key()));
        }
    }
};

QTEST_MAIN(TestTranslationFiles)
#include "tst_translation_files.moc"
