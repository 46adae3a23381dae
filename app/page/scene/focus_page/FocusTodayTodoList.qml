import QtQuick
import Tarvo.Widget
import Tarvo.Route
import Tarvo.FocusPage
// Today's todos, kept current by a watch on the item store (shown where the
// schedule's own today-todo card is not part of the build).
Rectangle {
    id: root
    radius: 12
    color: AppTheme.cardColor

    FocusTodayTodoState { id: todos }

    Row {
        id: heading
        x: 16
        y: 16
        spacing: 6
        MaterialIcon { glyph: "\ue5ca"; size: 16; color: "#4CAF50"; anchors.verticalCenter: parent.verticalCenter }
        Text { text: qsTr("今日待办"); color: "#4CAF50"; font.pixelSize: 13 * AppTheme.textScale; anchors.verticalCenter: parent.verticalCenter }
    }
    Text {
        anchors.centerIn: parent
        visible: todos.rows.count === 0
        text: qsTr("今天没有待办")
        color: AppTheme.smallTextColor
        font.pixelSize: 13 * AppTheme.textScale
    }
    ListView {
        anchors.top: heading.bottom
        anchors.topMargin: 8
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        clip: true
        spacing: 6
        model: todos.rows
        delegate: Row {
            required property string content
            required property bool done
            spacing: 8
            Rectangle {
                width: 14; height: 14; radius: 7
                anchors.verticalCenter: parent.verticalCenter
                color: done ? "#4CAF50" : "transparent"
                border.width: 1.5
                border.color: done ? "#4CAF50" : AppTheme.smallTextColor
            }
            Text {
                text: content
                font.pixelSize: 14 * AppTheme.textScale
                font.strikeout: done
                color: done ? AppTheme.smallTextColor : AppTheme.bodyTextColor
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
