import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Box
// The rows of a statistics record list sheet (a legend entry's or a heat
// map cell's records). The list scrolls inside the sheet and builds only
// the rows in view, so a list of hundreds of records opens at once.
Item {
    id: root
    property int requestId: 0
    property BoxDataListModel sheetState
    // The sheet is at most 0.9 of the window high; its bar and margins
    // take the rest of that.
    readonly property real maxListHeight: Math.max(160, (Window.window ? Window.window.height : 600) * 0.9 - 132)
    implicitHeight: Math.max(120, Math.min(list.contentHeight, maxListHeight))
    height: implicitHeight

    ListView {
        id: list
        objectName: "recordList"
        anchors.fill: parent
        clip: true
        model: root.sheetState
        spacing: 8
        cacheBuffer: 0
        boundsBehavior: Flickable.StopAtBounds
        keyNavigationEnabled: true
        activeFocusOnTab: true
        ScrollBar.vertical: ScrollBar {}
        delegate: Item {
            id: row
            required property int index
            required property var boxData
            objectName: "recordListRow_" + index
            width: list.width
            implicitHeight: card.implicitHeight
            height: implicitHeight
            BoxItemCardSlot {
                id: card
                width: row.width
                boxData: row.boxData
            }
        }
    }
    Text {
        anchors.centerIn: parent
        visible: !!root.sheetState && root.sheetState.count === 0
        text: qsTr("该时段无专注记录")
        color: AppTheme.bodyTextColor
        opacity: 0.3
    }
}
