import QtQuick
import Tarvo.Core
import Tarvo.Route
import Tarvo.Widget
// A coloured card of one line with an icon, tapped (or Enter) to act: the
// me page's update card and backup reminder.
Interact {
    id: root
    property color color: "#4CAF50"
    property string glyph
    property string text

    height: label.implicitHeight + 28
    focusable: true
    focusRingRadius: 16
    Accessible.role: Accessible.Button
    Accessible.name: root.text

    Rectangle {
        anchors.fill: parent
        radius: 16
        color: root.color
    }
    Row {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 10
        MaterialIcon {
            id: icon
            anchors.verticalCenter: parent.verticalCenter
            glyph: root.glyph
            size: 20
            color: "white"
        }
        Text {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - icon.width - parent.spacing
            text: root.text
            wrapMode: Text.Wrap
            font.family: AppTheme.fontFamily
            font.pixelSize: 14 * AppTheme.textScale
            font.bold: true
            color: "white"
        }
    }
}
