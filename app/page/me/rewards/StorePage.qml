import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.PageStructure
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Me

// The bulb shop ("/me/store"): a row of section tabs over a pager with one
// page per section; each page lists the offered items with their price. A
// tap on a tab moves the pager, a swipe of the pager selects the tab, and a
// tap on an entry opens the item's sheet with its price. Left and Right
// switch sections from the keyboard.
PageStructure {
    id: page
    objectName: "storePage"
    title: qsTr("灯泡小铺")
    extendBody: true

    StorePageState { id: store }

    Keys.onLeftPressed: store.selectedIndex = Math.max(0, store.selectedIndex - 1)
    Keys.onRightPressed: store.selectedIndex = Math.min(store.sections.length - 1, store.selectedIndex + 1)

    Item {
        anchors.fill: parent

        ListView {
            id: tabs
            objectName: "storeTabs"
            y: 96 + page.frameTop
            width: parent.width
            height: 84
            orientation: ListView.Horizontal
            spacing: 12
            clip: true
            model: store.sections
            boundsBehavior: Flickable.StopAtBounds
            delegate: FocusScope {
                id: tab
                required property var modelData
                required property int index
                readonly property bool selected: store.selectedIndex === index
                width: 108
                height: 84
                activeFocusOnTab: true
                Accessible.role: Accessible.PageTab
                Accessible.name: modelData.name
                Keys.onReturnPressed: store.selectedIndex = index
                Keys.onSpacePressed: store.selectedIndex = index
                Interact {
                    anchors.fill: parent
                    implicitWidth: 0 // sized by its parent
                    implicitHeight: 0
                    onTap: store.selectedIndex = tab.index
                    Rectangle {
                        anchors.fill: parent
                        radius: 16
                        color: AppTheme.cardColor
                        border.width: tab.activeFocus ? 2 : 0
                        border.color: Global.dynamicColor
                        Column {
                            anchors.centerIn: parent
                            spacing: 4
                            Rectangle {
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: 40
                                height: 40
                                radius: 20
                                color: tab.selected ? Global.dynamicColor : AppTheme.cardColor
                                Behavior on color { ColorAnimation { duration: 300 } }
                                MaterialIcon {
                                    anchors.centerIn: parent
                                    glyph: tab.modelData.icon
                                    size: 24
                                    color: tab.selected ? "white" : AppTheme.iconColor
                                }
                            }
                            Label {
                                anchors.horizontalCenter: parent.horizontalCenter
                                textFormat: Text.PlainText
                                text: tab.modelData.name
                                font.pixelSize: 12 * AppTheme.textScale
                                opacity: tab.selected ? 1 : 0.6
                                color: tab.selected ? Global.dynamicColor : AppTheme.bodyTextColor
                            }
                        }
                    }
                }
            }
        }

        SwipeView {
            id: pager
            objectName: "storePager"
            anchors.top: tabs.bottom
            anchors.topMargin: 16
            anchors.bottom: parent.bottom
            width: parent.width
            clip: true
            currentIndex: store.selectedIndex
            onCurrentIndexChanged: store.selectedIndex = currentIndex
            Repeater {
                model: store.sections
                delegate: ListView {
                    id: entries
                    required property var modelData
                    required property int index
                    readonly property int sectionIndex: index
                    clip: true
                    spacing: 8
                    model: modelData.items
                    bottomMargin: 24
                    delegate: FocusScope {
                        id: entry
                        required property var modelData
                        required property int index
                        width: entries.width
                        height: 62 + 32
                        activeFocusOnTab: true
                        Accessible.role: Accessible.Button
                        Accessible.name: modelData.name
                        Keys.onReturnPressed: store.openEntry(entries.sectionIndex, index)
                        Keys.onSpacePressed: store.openEntry(entries.sectionIndex, index)
                        Interact {
                            anchors.fill: parent
                            implicitWidth: 0 // sized by its parent
                            implicitHeight: 0
                            onTap: store.openEntry(entries.sectionIndex, entry.index)
                            BetterCard {
                                anchors.fill: parent
                                implicitWidth: 0 // sized by its parent
                                implicitHeight: 0
                                radius: 16
                                color: "transparent"
                                showBorder: true
                                borderInside: true
                                borderColor: entry.activeFocus ? Global.dynamicColor
                                                               : ColorHelper.withAlpha(AppTheme.onSurface, 0.08)
                                Row {
                                    x: 16
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 12
                                    ItemWidget {
                                        width: 62
                                        height: 62
                                        itemId: entry.modelData.itemId
                                        amount: entry.modelData.count
                                        showAmount: true
                                        imageMargin: 8
                                        tappable: false
                                    }
                                    Column {
                                        anchors.verticalCenter: parent.verticalCenter
                                        spacing: 6
                                        Label {
                                            textFormat: Text.PlainText
                                            text: entry.modelData.name
                                            font.family: AppTheme.songFontFamily
                                            font.pixelSize: 16 * AppTheme.textScale
                                        }
                                        BetterCard {
                                            radius: 16
                                            showBorder: true
                                            borderInside: true
                                            color: "transparent"
                                            width: price.implicitWidth + 24
                                            height: price.implicitHeight + 4
                                            Row {
                                                id: price
                                                x: 12
                                                y: 2
                                                spacing: 4
                                                ItemImage {
                                                    anchors.verticalCenter: parent.verticalCenter
                                                    itemId: entry.modelData.currency
                                                    width: 14
                                                    height: 14
                                                }
                                                Label {
                                                    anchors.verticalCenter: parent.verticalCenter
                                                    textFormat: Text.PlainText
                                                    text: entry.modelData.priceText
                                                    font.family: AppTheme.songFontFamily
                                                    font.pixelSize: 14 * AppTheme.textScale
                                                    opacity: 0.4
                                                }
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
        Label {
            objectName: "emptyLabel"
            visible: store.sections.length === 0
            anchors.centerIn: parent
            text: qsTr("小铺暂未开张")
            opacity: 0.4
        }
    }
}
