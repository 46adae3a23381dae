import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Box
// The reorder sheet: press a row (anywhere on it) and drag it; it floats
// under the pointer while the other rows slide out of its way (300 ms), and
// on release it settles into its new place and the model writes the order.
// With the keyboard, Alt+Up and Alt+Down move the focused row.
Item {
    id: root
    property int requestId: 0
    property BoxReorderModel sheetState
    implicitHeight: list.contentHeight
    height: implicitHeight

    // The place the dragged row moves to: one step towards the pointer
    // whenever its centre passes the middle of the neighbour on that side,
    // measured where the rows will stand, not where their slide shows them.
    function stepTowards(from, centreY) {
        let top = 0
        const tops = []
        for (let i = 0; i < list.count; ++i) {
            const it = list.itemAtIndex(i)
            tops.push(top)
            top += (it ? it.height : 0) + list.spacing
        }
        const middle = i => {
            const it = list.itemAtIndex(i)
            return tops[i] + (it ? it.height : 0) / 2
        }
        if (from + 1 < list.count && centreY > middle(from + 1))
            return from + 1
        if (from > 0 && centreY < middle(from - 1))
            return from - 1
        return from
    }

    ListView {
        id: list
        objectName: "reorderList"
        anchors.fill: parent
        interactive: false
        spacing: 8
        model: root.sheetState
        move: Transition { NumberAnimation { properties: "x,y"; duration: 300; easing.type: Easing.OutCubic } }
        moveDisplaced: Transition { NumberAnimation { properties: "x,y"; duration: 300; easing.type: Easing.OutCubic } }
        displaced: Transition { NumberAnimation { properties: "x,y"; duration: 500; easing.type: Easing.OutCubic } }
        delegate: Item {
            id: slot
            objectName: "reorderSlot_" + uuid
            required property int index
            required property var boxData
            required property string uuid
            width: list.width
            height: row.height
            Item {
                id: row
                objectName: "reorderRow_" + slot.index
                width: slot.width
                height: card.implicitHeight + 8
                activeFocusOnTab: true
                Keys.onPressed: event => {
                    if (!(event.modifiers & Qt.AltModifier))
                        return
                    if (event.key === Qt.Key_Up && slot.index > 0) {
                        root.sheetState.moveRow(slot.index, slot.index - 1)
                        event.accepted = true
                    } else if (event.key === Qt.Key_Down && slot.index < list.count - 1) {
                        root.sheetState.moveRow(slot.index, slot.index + 1)
                        event.accepted = true
                    }
                }
                // While held the row leaves its slot for the sheet body, so
                // the slot can move under it; on release it glides back in.
                states: State {
                    name: "held"
                    when: drag.held
                    ParentChange { target: row; parent: root }
                    PropertyChanges { target: row; z: 10 }
                }
                transitions: Transition {
                    from: "held"
                    to: ""
                    ParentAnimation {
                        NumberAnimation { properties: "x,y"; duration: 300; easing.type: Easing.OutCubic }
                    }
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 14
                    // A scene row is one rounded card with its handle; any
                    // row shows as a card while it is carried.
                    color: drag.held || (!!root.sheetState && root.sheetState.scenes) ? AppTheme.cardColor : "transparent"
                    border.width: row.activeFocus ? 2 : 0
                    border.color: AppTheme.accent
                }
                BoxItemCardSlot {
                    id: card
                    x: 4
                    y: 4
                    width: parent.width - 8 - (root.sheetState && root.sheetState.scenes ? 40 : 8)
                    boxData: slot.boxData
                    enabled: false
                }
                MaterialIcon {
                    visible: !!root.sheetState && root.sheetState.scenes
                    x: parent.width - 24 - width
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: "\ue25d" // drag_handle
                    size: 22
                }
                MouseArea {
                    id: drag
                    anchors.fill: parent
                    cursorShape: Qt.ClosedHandCursor
                    preventStealing: true
                    property bool held: false
                    property int startIndex: -1
                    drag.target: held ? row : undefined
                    drag.axis: Drag.YAxis
                    drag.threshold: 0
                    onPressed: { startIndex = slot.index; held = true }
                    onPositionChanged: {
                        if (!held)
                            return
                        const centre = row.mapToItem(list.contentItem, 0, row.height / 2).y
                        for (let guard = 0; guard < list.count; ++guard) {
                            const to = root.stepTowards(slot.index, centre)
                            if (to === slot.index)
                                break
                            root.sheetState.shiftRow(slot.index, to)
                            list.forceLayout()
                        }
                    }
                    onReleased: {
                        held = false
                        if (slot.index !== startIndex)
                            root.sheetState.storeOrder()
                    }
                    onCanceled: {
                        held = false
                        if (slot.index !== startIndex)
                            root.sheetState.storeOrder()
                    }
                }
            }
        }
    }
}
