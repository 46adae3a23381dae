/*
 * Maps the app's locale to one of the offered languages. The list in supportLanguages() is the
 * single source: the functions that look up a language walk it and compare tags or type names.
 * Nothing is cached, so a changed locale shows at the next call.
 */
#include "better_i18n.h"

#include <QPair>

#include "better_localization.h"

QString languageItemTypeName(LanguageItemType type) {
    return type == LanguageItemType::zhCN ? QStringLiteral("zhCN") : QStringLiteral("enUS");
}

QString languageItemTypeText(LanguageItemType type) {
    return QStringLiteral("LanguageItemType.") + languageItemTypeName(type);
}

const QList<QPair<LanguageItemType, LanguageItem>> &BetterI18N::supportLanguages() {
    static const QList<QPair<LanguageItemType, LanguageItem>> languages = {
        {LanguageItemType::zhCN, {QStringLiteral("简体中文"), QStringLiteral("Simplified Chinese"), QStringLiteral("zh-CN")}},
        {LanguageItemType::enUS, {QStringLiteral("English"), QStringLiteral("English"), QStringLiteral("en-US")}},
    };
    return languages;
}

LanguageItem BetterI18N::item(LanguageItemType type) {
    for (const auto &[t, language] : supportLanguages())
        if (t == type)
            return language;
    // A type missing from the list gets the last entry, so English has to stay last.
    return supportLanguages().last().second;
}

LanguageItem BetterI18N::getCurrentLanguage() {
    const QString tag = BetterLocalizationExtension::currentLocaleTag();
    for (const auto &[type, language] : supportLanguages())
        if (language.tag == tag)
            return language;
    QString system = BetterLocalizationExtension::systemLocaleName();
    // Brings the system name into the form of the type names: "zh_CN" becomes "zhCN".
    system.remove(QLatin1Char('_'));
    for (const auto &[type, language] : supportLanguages())
        if (languageItemTypeName(type) == system)
            return language;
    return item(LanguageItemType::enUS);
}

LanguageItemType BetterI18N::getCurrentLanguageType() {
    const QString tag = getCurrentLanguage().tag;
    for (const auto &[type, language] : supportLanguages())
        if (language.tag == tag)
            return type;
    // Not reached while getCurrentLanguage() returns entries of this same list, since each has its
    // own tag.
    return LanguageItemType::enUS;
}
