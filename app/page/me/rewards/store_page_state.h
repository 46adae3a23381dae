#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The bulb shop ("/me/store"): the sections of Global::bulbShopList as they
// are when the page starts, each a tab and a page of offered items, and the
// selected section. A section whose icon is not a decimal code point cannot
// draw its tab and is left out.
class StorePageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // [{"icon": glyph, "name", "items": [{"itemId", "count", "currency",
    //   "priceText", "name", "entry": the shop entry}]}]
    Q_PROPERTY(QVariantList sections READ sections CONSTANT)
    Q_PROPERTY(int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY selectedIndexChanged)
public:
    explicit StorePageState(QObject *parent = nullptr);

    QVariantList sections() const { return _sections; }
    int selectedIndex() const { return _selectedIndex; }
    void setSelectedIndex(int index);

    // The item sheet of an entry, with its price.
    Q_INVOKABLE void openEntry(int section, int entry);

    // The sections of a shop list as the page shows them.
    static QVariantList readSections(const QVariantList &shopList);

Q_SIGNALS:
    void selectedIndexChanged();

private:
    QVariantList _sections;
    int _selectedIndex = 0;
};
