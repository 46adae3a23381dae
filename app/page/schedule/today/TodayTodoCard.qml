import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Box
import Tarvo.Schedule
// "今日待办": the todos due today as list entries (they tick, swipe and
// open as entries do), undone first; moves on to the new day at midnight.
// With nothing due, a faint note whose tap makes a new todo.
BetterCard {
    id: card
    objectName: "todayTodoCard"
    showBorder: true
    implicitHeight: 328

    TodayTodoCardState { id: todos }

    BusyIndicator {
        anchors.centerIn: parent
        visible: !todos.loaded
        running: visible
    }

    // One delegate per row in sight; the rows change in place.
    ListView {
        id: flick
        anchors.fill: parent
        anchors.margins: 16
        clip: true
        spacing: 4
        boundsBehavior: Flickable.DragAndOvershootBounds
        visible: todos.loaded
        model: todos.rows
        header: Item {
            width: flick.width
            height: 36 // the title row and the gap below it
            Item {
                width: parent.width
                height: 32
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6
                    MaterialIcon { glyph: "\ue6b1"; size: 20; color: Global.dynamicColor; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        text: qsTr("今日待办")
                        color: Global.dynamicColor
                        font.pixelSize: 16 * AppTheme.textScale
                        font.bold: true
                        font.family: AppTheme.fontFamily
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                Interact {
                    objectName: "todayTodoAdd"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 28; height: 28
                    focusable: true
                    focusRingRadius: 14
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("新建待办")
                    onTap: todos.addTodo()
                    MaterialIcon { anchors.centerIn: parent; glyph: BetterIcons.add; color: Global.dynamicColor }
                }
            }
        }
        delegate: BoxItemListWidget {
            required property var modelData
            width: flick.width
            boxData: modelData
            showBorder: true
            shownKinds: ["todo"]
        }
        footer: Interact {
            objectName: "todayTodoEmpty"
            visible: flick.count === 0
            width: flick.width
            height: visible ? Math.max(160, flick.height - 36) : 0
            focusable: visible
            onTap: todos.addTodo()
            Column {
                anchors.centerIn: parent
                opacity: 0.2
                spacing: 8
                MaterialIcon { anchors.horizontalCenter: parent.horizontalCenter; glyph: "\ue156"; size: 64; color: AppTheme.onSurface }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("今天没有待完成的待办了～")
                    color: AppTheme.onSurface
                    font.pixelSize: 14 * AppTheme.textScale
                    font.family: AppTheme.fontFamily
                }
            }
        }
    }
}
