import QtQuick
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
// A section head of the lite list: a dot (filled or hollow) in the accent,
// the title, and whatever the section puts after it (the "顺延" chip).
Item {
    id: root
    property string title
    property color accent: "grey"
    property bool filled: true
    property bool dimmed: false
    default property alias trailing: extra.data
    height: visible ? 36 : 0
    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: 12; height: 12; radius: 6
        color: root.filled ? root.accent : "transparent"
        border.width: root.filled ? 0 : 2
        border.color: root.accent
        opacity: root.dimmed ? 0.4 : 1
    }
    Row {
        x: 20
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            color: root.filled ? root.accent : AppTheme.onSurface
            opacity: root.dimmed ? 0.4 : 1
            font.pixelSize: 14 * AppTheme.textScale
            font.bold: true
            font.family: AppTheme.fontFamily
        }
        Row { id: extra; anchors.verticalCenter: parent.verticalCenter }
    }
}
