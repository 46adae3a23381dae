import QtQuick
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
// A round check box drawn by its owner's state; it takes no pointer input
// itself (the owner's tap area flips the state). Changes animate over 200 ms.
Rectangle {
    id: root
    property bool checked: false
    property real size: 18
    property color fillColor: AppTheme.accent
    property color borderColor: ColorHelper.withAlpha(AppTheme.onSurface, 0.2)
    property real borderWidth: 2
    property real tickSize: size * 0.7

    width: size
    height: size
    radius: size / 2
    color: checked ? fillColor : "transparent"
    border.width: checked ? 0 : borderWidth
    border.color: borderColor
    Behavior on color { ColorAnimation { duration: 200 } }
    MaterialIcon {
        anchors.centerIn: parent
        glyph: "\ue5ca"
        size: root.tickSize
        color: "white"
        opacity: root.checked ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
    }
}
