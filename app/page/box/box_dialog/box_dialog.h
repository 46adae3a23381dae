#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QQmlListProperty>
#include <QRectF>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

#include "page/schedule/store/box_data.h"
#include "page/box/box_item/box_item_actions.h"

class SettingItemGroup;
Q_MOC_INCLUDE(<QQuickItem>)
class QQuickItem;

// What BoxDialog::showCreateBoxData is asked to create.
struct CreateBoxDataRequest {
    // None: the type chooser ("添加数据") asks first.
    std::optional<BoxDataType> type;
    // todo: the due date; countdown: the day; focus record: date and end.
    std::optional<QDateTime> dateTime;
    // todo only: the start of its time range.
    std::optional<QDateTime> startDateTime;
    // extraData: the quadrant a new todo starts in; the focus-mode action
    // name that opens the focus-mode editor directly; the scene a new focus
    // mode is put in.
    std::optional<int> fourQuadrant;
    QString actionName;
    std::optional<BoxData> scene;
};

// How BoxDialog::showBoxDataInfo shows an item.
struct BoxDataInfoRequest {
    // The property editor hands the edited item back without storing it.
    bool onlyReturn = false;
    // Run the item's first operation row at once (taps on cards, links).
    bool preferOpenBlockDirectly = false;
    // The on-screen element (window coordinates) a pull-down menu is
    // anchored to; none: the bottom sheet.
    std::optional<QRectF> menuAnchor;
    // Open the property editor directly.
    bool showEditOnly = false;
};

// The sheets that create, show and list box items. Static operations only;
// every sheet goes through the root navigator (UiBridge), so any screen
// can call them.
class BoxDialog {
public:
    // The one way "add" controls create an item: opens the type's editor
    // (or first the type chooser) and completes with an empty list once it
    // has been opened; the new item reaches the screens through the store.
    static QCoro::Task<QList<BoxData>> showCreateBoxData(CreateBoxDataRequest request = {});

    // Everything one can do with an item: the bottom sheet (card, operation
    // rows, "编辑属性", "删除"), or the pull-down menu at `menuAnchor`, or
    // the first operation, or the property editor. Completes with the item
    // (edited by the property editor when that was shown directly).
    static QCoro::Task<BoxData> showBoxDataInfo(BoxData item, BoxDataInfoRequest request = {});

    // The property editor ("编辑属性"): completes with the item, edited when
    // "完成" was pressed (and then stored unless `onlyReturn`).
    static QCoro::Task<BoxData> showEditDialog(BoxData item, bool onlyReturn);

    // The live picker of the stored items of `types`: a one-item list with
    // the tapped item, empty when closed otherwise or through "添加".
    static QCoro::Task<QList<BoxData>> showBoxDataList(QList<BoxDataType> types,
                                                      std::optional<QString> title = std::nullopt);
    // A fixed list of item cards under a title.
    static void showBoxDataListDialog(QList<BoxData> items, const QString &title);

    // The manual focus-record sheet ("补记专注").
    static void showAddFocusRecord(std::optional<QDateTime> dateTime);

    // The picker's default title: "选择" and the type's name (one type) or
    // "数据".
    static QString listTitle(const QList<BoxDataType> &types);
    // The menu's title line: description, " - ", type name, and for a
    // repeat copy " （循环计划）".
    static QString menuTitle(const BoxData &item);
    // The pull-down menu's entries after the operations (archive, delete),
    // as titles, for a focus mode under the archive setting.
    static QStringList menuTailTitles(const BoxData &item);
};

// The body of a sheet made of setting rows, with an item card above them
// (the info sheet, the type choosers).
class BoxFormSheetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by BoxDialog")
    Q_PROPERTY(QQmlListProperty<SettingItemGroup> groups READ groupsProperty CONSTANT)
    // The item's JSON map for its card; empty: no card.
    Q_PROPERTY(QVariantMap card READ card CONSTANT)
public:
    explicit BoxFormSheetState(QObject *parent = nullptr) : QObject(parent) {}
    void setCard(const BoxData &item);
    QVariantMap card() const { return _card; }
    void addGroup(SettingItemGroup *group) { _groups << group; }
    const QList<SettingItemGroup *> &groups() const { return _groups; }

private:
    QQmlListProperty<SettingItemGroup> groupsProperty() { return {this, &_groups}; }
    QList<SettingItemGroup *> _groups;
    QVariantMap _card;
};

// QML's way to the item sheets and the card component, for views and cards.
class BoxSheets : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    // The item card's component URL ("Tarvo.Box" BoxItemWidget) when the
    // build holds it, else "" (the sheets then draw a plain row).
    Q_INVOKABLE static QString cardUrl();
    // The plain row's texts for an item JSON map: {title, subtitle, icon, color}.
    Q_INVOKABLE static QVariantMap rowTexts(const QVariantMap &boxData);
    // The info sheet (no anchor) or the pull-down menu at `anchor`.
    Q_INVOKABLE static void showBoxDataInfo(const QVariantMap &boxData, QQuickItem *anchor = nullptr,
                                            bool preferOpenBlockDirectly = false);
    // Creation of an item of the named type ("" asks for the type).
    Q_INVOKABLE static void showCreateBoxData(const QString &typeName = {});
};

// The item cards' way to the sheets: a tap, a right click or a long press on
// a card opens the item's info sheet, menu or first operation here.
class BoxSheetCardActions : public BoxItemActions {
public:
    void showBoxDataInfo(const BoxData &item, const InfoRequest &request) override;
};
