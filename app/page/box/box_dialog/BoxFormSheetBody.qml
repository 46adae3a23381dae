import QtQuick
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Box
// A sheet of setting rows, with the item's card above them when there is
// one (the info sheet, the type choosers).
Column {
    id: root
    property int requestId: 0
    property BoxFormSheetState sheetState
    readonly property bool hasCard: !!root.sheetState && Object.keys(root.sheetState.card).length > 0
    spacing: 0

    BoxItemCardSlot {
        objectName: "infoCard"
        visible: root.hasCard
        width: root.width
        boxData: root.sheetState ? root.sheetState.card : ({})
    }
    Item { width: 1; height: root.hasCard ? 16 : 0 }
    SettingItemGroupWidget {
        objectName: "sheetForm"
        width: root.width
        groups: root.sheetState ? root.sheetState.groups : []
    }
}
