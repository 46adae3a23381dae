import QtQuick
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Box
// A countdown: its emoji, name and date on the left, the days (and hours)
// to go or gone on the right; a pill filled with the item colour on its day.
Item {
    id: root
    property BoxItemCard card
    property var content: ({})
    readonly property bool dueToday: content.dueToday ?? false
    readonly property color itemColor: card ? card.itemColor : AppTheme.accent

    implicitHeight: Math.max(left.implicitHeight, pill.height)

    Column {
        id: left
        width: parent.width - pill.width - 8
        spacing: 8
        Text {
            textFormat: Text.PlainText
            text: root.content.icon ?? ""
            font.pixelSize: 24
        }
        Column {
            width: parent.width
            Text {
                width: parent.width
                textFormat: Text.PlainText
                text: root.content.name ?? ""
                elide: Text.ElideRight
                color: AppTheme.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: 16 * AppTheme.textScale
            }
            Text {
                width: parent.width
                textFormat: Text.PlainText
                text: root.content.dateLine ?? ""
                elide: Text.ElideRight
                maximumLineCount: 1
                opacity: 0.6
                color: AppTheme.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: 12 * AppTheme.textScale
            }
        }
    }

    Rectangle {
        id: pill
        objectName: "countdownPill"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: pillRow.implicitWidth + (root.dueToday ? 32 : 0)
        height: pillRow.implicitHeight + 16
        radius: height / 2
        color: root.dueToday ? root.itemColor : "transparent"
        Behavior on width { NumberAnimation { duration: 300 } }
        Behavior on color { ColorAnimation { duration: 300 } }
        Row {
            id: pillRow
            anchors.centerIn: parent
            spacing: 4
            Text {
                visible: text !== ""
                textFormat: Text.PlainText
                text: root.content.label ?? ""
                opacity: 0.4
                color: root.dueToday ? "white" : root.itemColor
                font.family: AppTheme.fontFamily
                font.pixelSize: 16 * AppTheme.textScale
            }
            Text {
                textFormat: Text.PlainText
                text: root.content.count ?? ""
                color: root.dueToday ? "white" : root.itemColor
                font.family: AppTheme.fontFamily
                font.pixelSize: 16 * AppTheme.textScale
            }
        }
    }

    Rectangle {
        visible: root.content.sticky ?? false
        anchors.right: parent.right
        anchors.top: parent.top
        width: 16
        height: 4
        radius: 2
        color: ColorHelper.withAlpha(root.itemColor, 0.2)
    }
}
