import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Box
// The rows of an item list sheet: the live picker (a tap takes the item, a
// secondary click opens its menu) or a fixed list of cards.
Item {
    id: root
    property int requestId: 0
    property BoxDataListModel sheetState
    property bool live: true
    implicitHeight: Math.max(120, list.contentHeight)
    height: implicitHeight

    BusyIndicator {
        anchors.centerIn: parent
        running: !!root.sheetState && root.sheetState.loading
        visible: running
    }
    ListView {
        id: list
        objectName: "itemList"
        anchors.fill: parent
        interactive: false
        model: root.sheetState
        spacing: 8
        keyNavigationEnabled: true
        // The picker's rows are the item list entry (bordered, without
        // interaction of its own: a tap picks the item); the fixed list shows
        // the items' cards.
        delegate: Interact {
            id: rowItem
            required property int index
            required property var boxData
            objectName: "itemRow_" + index
            width: list.width
            implicitHeight: content.item ? content.item.implicitHeight : 0
            focusable: root.live
            focusRingRadius: 12
            onTap: if (root.live) root.sheetState.choose(index)
            onSecondaryTap: if (root.live) root.sheetState.openMenu(index, rowItem)
            Loader {
                id: content
                width: rowItem.width
                sourceComponent: root.live ? entryRow : cardRow
            }
            Component {
                id: entryRow
                BoxItemListWidget {
                    width: rowItem.width
                    boxData: rowItem.boxData
                    shownKinds: root.sheetState ? root.sheetState.typeNames : []
                    showBorder: true
                    allowInteract: false
                }
            }
            Component {
                id: cardRow
                BoxItemCardSlot {
                    width: rowItem.width
                    boxData: rowItem.boxData
                }
            }
        }
    }
}
