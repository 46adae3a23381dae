import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Box
// The reorder sheet: drag a row (anywhere on it) to its new place; the
// model writes the order when the drag ends. With the keyboard, Alt+Up and
// Alt+Down move the focused row.
Item {
    id: root
    property int requestId: 0
    property BoxReorderModel sheetState
    implicitHeight: list.contentHeight
    height: implicitHeight

    ListView {
        id: list
        objectName: "reorderList"
        anchors.fill: parent
        interactive: false
        spacing: 8
        model: root.sheetState
        moveDisplaced: Transition { NumberAnimation { properties: "y"; duration: 300; easing.type: Easing.OutCubic } }
        move: Transition { NumberAnimation { properties: "y"; duration: 300; easing.type: Easing.OutCubic } }
        delegate: Item {
            id: slot
            required property int index
            required property var boxData
            width: list.width
            height: row.height
            z: drag.active ? 2 : 1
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
                Rectangle {
                    anchors.fill: parent
                    radius: 14
                    color: "transparent"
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
                    property bool active: false
                    property real startY: 0
                    onPressed: mouse => { active = true; startY = mouse.y }
                    onPositionChanged: mouse => { if (active) row.y = mouse.y - startY + row.y }
                    onReleased: {
                        active = false
                        const to = Math.max(0, Math.min(list.count - 1,
                                  Math.round((slot.y + row.y) / (row.height + list.spacing))))
                        row.y = 0
                        if (to !== slot.index)
                            root.sheetState.moveRow(slot.index, to)
                    }
                    onCanceled: { active = false; row.y = 0 }
                }
            }
        }
    }
}
