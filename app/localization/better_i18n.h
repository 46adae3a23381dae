#pragma once

#include <QList>
#include <QString>

// The languages the app offers, in this order.
enum class LanguageItemType { zhCN, enUS };

// The name of a type ("zhCN") and its text form ("LanguageItemType.zhCN").
QString languageItemTypeName(LanguageItemType type);
QString languageItemTypeText(LanguageItemType type);

struct LanguageItem {
    QString nativeName;  // the language's own name
    QString englishName; // shown below it
    QString tag;         // "zh-CN", stored in the setting `locale`
    bool operator==(const LanguageItem &other) const = default;
};

// Which offered language is current; asked afresh at every call.
class BetterI18N {
public:
    static const QList<QPair<LanguageItemType, LanguageItem>> &supportLanguages();
    static LanguageItem item(LanguageItemType type);

    // The offered language whose tag equals the app's locale tag; otherwise
    // the one whose type name equals the system locale without "_" ("zhCN");
    // otherwise English.
    static LanguageItem getCurrentLanguage();
    static LanguageItemType getCurrentLanguageType();
    static bool isEnglish() { return getCurrentLanguageType() == LanguageItemType::enUS; }
};
