/*
 * Translates texts by their Chinese source, for C++ through i18n() and for QML through a
 * QTranslator that uses the same lookup. loadFrom() fills one shared TranslationSet from the
 * translation files, and lookUp() reads it with the language tag worked out at that moment. A
 * change of the locale setting, a settings reset, a pinned system locale or a load ends in
 * retranslate(), which refreshes QML and emits languageChanged. The settings in Global must exist
 * before the first lookup of a known text.
 */
#include "better_localization.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLocale>
#include <QPointer>
#include <QQmlEngine>
#include <QSet>
#include <QTranslator>
#include <optional>

#include "app_host.h"
#include "core_log.h"
#include "global.h"
#include "translation_set.h"
#include "utils/settings.h"

namespace {

TranslationSet &translationSet() {
    static TranslationSet set;
    return set;
}

// An empty name means nothing is pinned and the real system locale counts.
QString &pinnedSystemLocale() {
    static QString name;
    return name;
}

// qsTr() in QML goes through the same lookup by source text.
class SourceTextTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;
    // A count (qsTr(text, "", n)) picks the text's form for it; Qt then puts
    // the number in for "%n".
    QString translate(const char *, const char *sourceText, const char *, int n) const override {
        const QString source = QString::fromUtf8(sourceText);
        // A null result lets Qt ask its next translator and finally show the source text.
        if (!translationSet().contains(source))
            return {};
        // Qt passes -1 for n when qsTr() was called without a count.
        return n >= 0 ? BetterLocalizationExtension::i18nForm(source, n) : BetterLocalizationExtension::i18n(source);
    }
    // The base class calls itself empty when no translation file was loaded into it, and Qt sends
    // no language change event on installing an empty translator.
    bool isEmpty() const override { return false; }
};

void reportMissing(const QString &source, const QString &tag, bool noEntry) {
    static QSet<QString> reported;
    // Logs each gap once per language. The separator keeps tag and text apart in the key, and an
    // empty tag marks texts that have no entry at all.
    const QString key = tag + QLatin1Char('\x1f') + source;
    if (reported.contains(key))
        return;
    reported.insert(key);
    if (noEntry)
        qCDebug(lcCore).noquote() << "translation missing for" << source;
    else
        qCDebug(lcCore).noquote() << "no" << tag << "translation for" << source;
}

// The text of `source` in the language in force; the form for `count`
// when given.
QString lookUp(const QString &source, std::optional<qint64> count) {
    const TranslationSet &set = translationSet();
    if (!set.contains(source)) {
        // Before a load, or after a failed one, the set is empty and every text would count as
        // missing, so nothing is logged then.
        if (!set.isEmpty())
            reportMissing(source, QString(), true);
        return source;
    }
    const QString tag = BetterLocalizationExtension::currentLocaleTag();
    // Only logs the gap; the lookup below still decides which text is shown.
    if (set.exact(source, tag).isNull())
        reportMissing(source, tag, false);
    return count ? set.lookupCount(source, tag, *count) : set.lookup(source, tag);
}

} // namespace

QString i18n(const QString &chineseText) { return BetterLocalizationExtension::i18n(chineseText); }

QString i18nCount(const QString &chineseText, qint64 count) {
    QString text = BetterLocalizationExtension::i18nForm(chineseText, count);
    // The looked-up form still holds "%n", which Qt fills in only for qsTr(). A source "%n 个"
    // without an entry and a count of 5 gives "5 个".
    text.replace(QLatin1String("%n"), QString::number(count));
    return text;
}

BetterLocalizationExtension::BetterLocalizationExtension(QObject *parent) : QObject(parent) {}

BetterLocalizationExtension *BetterLocalizationExtension::instance() {
    // The initialiser runs once, so the settings signals are connected a single time however often
    // instance() is called.
    static BetterLocalizationExtension *extension = [] {
        auto *e = new BetterLocalizationExtension(QCoreApplication::instance());
        e->watchLocaleSetting();
        return e;
    }();
    return extension;
}

void BetterLocalizationExtension::watchLocaleSetting() {
    connect(Global::instance()->settings(), &Settings::changed, this, [this](const QString &key) {
        if (key == QLatin1String("locale"))
            retranslate();
    });
    // A reset names no key, so the locale may have changed with it and the texts are refreshed
    // regardless.
    connect(Global::instance()->settings()->map(), &ObservableMap::reset, this, [this] { retranslate(); });
}

void BetterLocalizationExtension::retranslate() {
    // Without an engine there are no QML bindings to refresh, but C++ listeners still get the
    // signal.
    if (QQmlEngine *engine = AppHost::engine())
        engine->retranslate();
    Q_EMIT languageChanged();
}

const TranslationSet &BetterLocalizationExtension::translations() { return translationSet(); }

bool BetterLocalizationExtension::loadFrom(const QString &folder) {
    // Files are gathered here and put in force only when all of them parse, so lookups never see a
    // half-loaded set. A folder without matching files counts as success and leaves the set empty.
    TranslationSet loaded;
    QStringList files;
    QDirIterator it(folder, {QStringLiteral("*.json"), QStringLiteral("*.po")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort(); // a fixed merge order
    for (const QString &path : files) {
        QFile file(path);
        QString error;
        QList<QPair<QString, QString>> entries;
        bool ok = file.open(QIODevice::ReadOnly);
        if (!ok) {
            error = file.errorString();
        } else {
            const QByteArray content = file.readAll();
            ok = path.endsWith(QLatin1String(".json")) ? TranslationSet::parseJson(content, entries, error)
                                                        : TranslationSet::parsePo(content, entries, error);
        }
        if (!ok) {
            qCWarning(lcCore).noquote() << "translation file" << path << "cannot be read:" << error;
            // One unreadable file drops the earlier translations as well, so every text falls back
            // to its source.
            translationSet().clear();
            instance()->retranslate();
            return false;
        }
        loaded.merge(TranslationSet::languageOfFile(QFileInfo(path).fileName()), entries);
    }
    // Must precede the translator's installation and retranslate(), as both make texts be looked
    // up again.
    translationSet() = loaded;
    // Installed on the first successful load and reused by later ones. The application owns it,
    // and the QPointer turns null when it is deleted, so a new application gets its own.
    static QPointer<SourceTextTranslator> translator;
    if (!translator && QCoreApplication::instance()) {
        translator = new SourceTextTranslator(QCoreApplication::instance());
        QCoreApplication::installTranslator(translator);
    }
    instance()->retranslate();
    return true;
}

QCoro::Task<bool> BetterLocalizationExtension::load() {
    // Local files: read at once on the event loop, well inside the start-up
    // budget.
    co_return loadFrom(QDir(AppHost::assetsDir()).filePath(QStringLiteral("translation")));
}

QString BetterLocalizationExtension::systemLocaleName() {
    QString name = pinnedSystemLocale();
    if (name.isEmpty())
        name = QLocale::system().name();
    // "C" and "POSIX" name no language, so they count as English, also when pinned.
    if (name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX"))
        return QStringLiteral("en_US");
    return name;
}

void BetterLocalizationExtension::setSystemLocaleName(const QString &name) {
    pinnedSystemLocale() = name;
    instance()->retranslate();
}

QString BetterLocalizationExtension::currentLocaleTag() {
    // Read from the settings at each call. With an empty setting on a "zh_CN" system, "zh_CN" is
    // what gets normalised.
    QString tag = Global::instance()->settings()->get(QStringLiteral("locale"));
    if (tag.isEmpty())
        tag = systemLocaleName();
    return TranslationSet::normalizeTag(tag);
}

QString BetterLocalizationExtension::i18n(const QString &source) { return lookUp(source, std::nullopt); }

QString BetterLocalizationExtension::i18nForm(const QString &source, qint64 count) { return lookUp(source, count); }
