#pragma once

#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

class TranslationSet;

// The text lookup: every user-visible text is written in Chinese in the code
// and looked up by that text in the current language's translation table.
// A text no file has shows as written.
QString i18n(const QString &chineseText);
// A counted text ("共 %n 项任务") for `count`: the language's form for that
// count (TranslationSet::lookupCount) with "%n" replaced by the number. QML
// gets the same through qsTr("共 %n 项任务", "", count).
QString i18nCount(const QString &chineseText, qint64 count);

// The app's one translation set, read from every "*.json" and "*.po" file
// under assets/translation, and the current language tag of the app: the
// setting `locale`, or the system's locale when that is "".
class BetterLocalizationExtension : public QObject {
    Q_OBJECT
public:
    static BetterLocalizationExtension *instance();

    // Reads the translation files into the set (once per call; replaces what
    // was read before) and installs the Qt translator so that qsTr() in QML
    // looks up the same way. A file that cannot be decoded, or with a value
    // that is not text, fails the whole load: nothing is merged and every
    // text shows as written. Returns false then.
    static QCoro::Task<bool> load();
    // The same, from another folder (tests).
    static bool loadFrom(const QString &folder);

    static const TranslationSet &translations();
    static QString i18n(const QString &source);
    // The form of a counted text for `count`, "%n" left in.
    static QString i18nForm(const QString &source, qint64 count);

    // The locale tag in force, in normal form ("en-US" when the system has
    // none, as for "C" and "POSIX").
    static QString currentLocaleTag();
    // The system locale as "language_REGION" ("en_US" for "C", "POSIX", "").
    static QString systemLocaleName();
    // Tests pin the system locale ("" restores the real one).
    static void setSystemLocaleName(const QString &name);

Q_SIGNALS:
    // The language in force changed (the setting `locale` or a new load).
    void languageChanged();

private:
    explicit BetterLocalizationExtension(QObject *parent = nullptr);
    void watchLocaleSetting();
    void retranslate();
};
