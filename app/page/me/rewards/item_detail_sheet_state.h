#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

// The item detail sheet of one item kind: the definition from the
// catalogue, its rarity colour, the user's owned amount (asked of the server
// while signed in) and, when opened from the bulb shop, the shop entry
// (`buyMap`: price and currency). The sheet's QML creates it with the item id
// and the shop entry, then calls start().
class ItemDetailSheetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int itemId READ itemId WRITE setItemId NOTIFY infoChanged)
    Q_PROPERTY(QVariantMap buyMap READ buyMap WRITE setBuyMap NOTIFY infoChanged)
    Q_PROPERTY(bool hasBuyMap READ hasBuyMap NOTIFY infoChanged)
    Q_PROPERTY(QString name READ name NOTIFY infoChanged)
    Q_PROPERTY(QString categoryName READ categoryName NOTIFY infoChanged)
    Q_PROPERTY(QString description READ description NOTIFY infoChanged)
    Q_PROPERTY(int star READ star NOTIFY infoChanged)
    Q_PROPERTY(QColor rarityColor READ rarityColor NOTIFY infoChanged)
    Q_PROPERTY(bool usable READ usable NOTIFY infoChanged)
    Q_PROPERTY(int currencyId READ currencyId NOTIFY infoChanged)
    Q_PROPERTY(QString priceText READ priceText NOTIFY infoChanged)
    Q_PROPERTY(qint64 ownedAmount READ ownedAmount NOTIFY ownedChanged)
public:
    explicit ItemDetailSheetState(QObject *parent = nullptr);

    int itemId() const { return _itemId; }
    void setItemId(int id);
    QVariantMap buyMap() const { return _buyMap; }
    void setBuyMap(const QVariantMap &buyMap);
    bool hasBuyMap() const { return !_buyMap.isEmpty(); }
    QString name() const { return _name; }
    QString categoryName() const { return _categoryName; }
    QString description() const { return _description; }
    int star() const { return _star; }
    QColor rarityColor() const { return _rarityColor; }
    bool usable() const { return _usable; }
    int currencyId() const;
    // The shop entry's "price" in its text form ("300" for 300 and "300").
    QString priceText() const;
    qint64 ownedAmount() const { return _ownedAmount; }

    // Asks for the owned amount while a user is signed in (once).
    Q_INVOKABLE void start();
    // The use button. Item 15: closes the sheet (closeRequested), asks the
    // server to use one and, on "ok", toasts "使用成功" and reloads the
    // account. Any other usable item: toasts that a newer version is needed
    // and leaves the sheet open.
    Q_INVOKABLE void use();
    // The buy button: buying is not offered by the server, so it says so.
    Q_INVOKABLE void buy();

    static constexpr int appUsableItemId = 15;

Q_SIGNALS:
    void infoChanged();
    void ownedChanged();
    void closeRequested();

private:
    void readInfo();
    QCoro::Task<> loadOwned();
    QCoro::Task<> useAppItem();

    int _itemId = 0;
    QVariantMap _buyMap;
    QString _name;
    QString _categoryName;
    QString _description;
    int _star = 1;
    QColor _rarityColor;
    bool _usable = false;
    qint64 _ownedAmount = 0;
    bool _started = false;
};
