import QtQuick
import QtQuick.Controls
import Tarvo.Widget
import Tarvo.Route
// A filled button that the keyboard reaches (Tab, then Enter or Space).
Interact {
    id: root
    property string text
    property color color: AppTheme.accent
    property color textColor: "white"
    property real radius: 12

    focusable: true
    focusRingRadius: radius + 3
    implicitWidth: label.implicitWidth + 48
    implicitHeight: 48

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: root.color
    }
    Label {
        id: label
        anchors.centerIn: parent
        text: root.text
        color: root.textColor
        font.pixelSize: 16 * AppTheme.textScale
        font.weight: Font.Medium
    }
}
