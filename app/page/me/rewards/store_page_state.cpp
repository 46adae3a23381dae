/*
 * Turns the configured bulb shop list into the maps that the page draws, and opens the detail
 * sheet of a chosen entry. readSections() runs once, in the constructor, so the sections stay
 * fixed while selectedIndex moves among them. Each item keeps its raw shop entry beside the
 * display values, and openEntry() passes that entry on.
 */
#include "store_page_state.h"
#include "page/me/me_log.h"

#include <QDebug>

#include "global.h"
#include "page/me/backpack_manager.h"

StorePageState::StorePageState(QObject *parent)
    : QObject(parent), _sections(readSections(Global::instance()->bulbShopList())) {}

void StorePageState::setSelectedIndex(int index) {
    // An index outside the sections is ignored, so with no sections the selection stays at 0.
    if (index < 0 || index >= _sections.size() || index == _selectedIndex)
        return;
    _selectedIndex = index;
    Q_EMIT selectedIndexChanged();
}

QVariantList StorePageState::readSections(const QVariantList &shopList) {
    const BackpackManager *backpack = Global::instance()->backpackManager();
    QVariantList sections;
    for (const QVariant &value : shopList) {
        const QVariantMap section = value.toMap();
        bool ok = false;
        // Only decimal text parses: "65" becomes the glyph "A", while "0x41" fails and drops the
        // section. 0x10FFFF is the last Unicode code point.
        const uint codePoint = section.value(QStringLiteral("icon")).toString().toUInt(&ok, 10);
        if (!ok || codePoint == 0 || codePoint > 0x10FFFF) {
            qCWarning(lcMe) << "bulb shop: section" << section.value(QStringLiteral("name")).toString()
                       << "has no decimal icon code point";
            continue;
        }
        QVariantList items;
        for (const QVariant &entryValue : section.value(QStringLiteral("items")).toList()) {
            const QVariantMap entry = entryValue.toMap();
            const int itemId = entry.value(QStringLiteral("item_id")).toInt();
            items.append(QVariantMap{{QStringLiteral("itemId"), itemId},
                                     {QStringLiteral("count"), entry.value(QStringLiteral("count")).toLongLong()},
                                     {QStringLiteral("currency"), entry.value(QStringLiteral("currency")).toInt()},
                                     {QStringLiteral("priceText"), entry.value(QStringLiteral("price")).toString()},
                                     {QStringLiteral("name"), backpack->itemInfoOrPlaceholder(itemId).name},
                                     {QStringLiteral("entry"), entry}});
        }
        const char32_t glyph = codePoint;
        // A code point above 0xFFFF takes two QChars, which fromUcs4 produces; a cast to a single
        // QChar would cut it off.
        sections.append(QVariantMap{{QStringLiteral("icon"), QString::fromUcs4(&glyph, 1)},
                                    {QStringLiteral("name"), section.value(QStringLiteral("name")).toString()},
                                    {QStringLiteral("items"), items}});
    }
    return sections;
}

void StorePageState::openEntry(int section, int entry) {
    // value() yields an empty result for an index out of range at either level, so the one
    // isEmpty() test below covers a wrong section and a wrong entry.
    const QVariantMap item =
        _sections.value(section).toMap().value(QStringLiteral("items")).toList().value(entry).toMap();
    if (item.isEmpty())
        return;
    Global::instance()->backpackManager()->showItemDetailDialog(item.value(QStringLiteral("itemId")).toInt(),
                                                                item.value(QStringLiteral("entry")).toMap());
}
