import QtQuick
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
// The animated floating button the home pages hand to the home shell.
// Hidden (`show` false) it is invisible, scaled to 0.8 and lets taps through.
Item {
    id: root
    property string icon
    property bool show: true
    property color color: AppTheme.accent
    property color backgroundColor: "transparent"
    property color iconColor: AppTheme.onSurface
    signal tap()
    signal longOrSecondaryTap()

    property bool hovered: false
    property bool pressed: false

    implicitWidth: 26 + 28
    implicitHeight: 26 + 28
    enabled: show
    opacity: show ? (pressed ? 0.6 : 1.0) : 0
    scale: (pressed ? 0.8 : 1.0) * (show ? 1.0 : 0.8)
    Behavior on opacity { NumberAnimation { duration: 200 } }
    Behavior on scale { NumberAnimation { duration: 200; easing.type: Easing.Bezier; easing.bezierCurve: AppTheme.standardCurve } }

    Rectangle {
        anchors.fill: parent
        radius: 16
        color: root.backgroundColor.a > 0 ? root.backgroundColor : ColorHelper.blend(root.color, AppTheme.cardColor, 0.3)
        Behavior on color { ColorAnimation { duration: 300 } }
    }
    Rectangle {
        anchors.fill: parent
        radius: 16
        color: root.hovered ? (AppTheme.dark ? ColorHelper.withAlpha(AppTheme.onSurface, 0.2) : ColorHelper.withAlpha(AppTheme.cardColor, 0.8)) : "transparent"
        Behavior on color { ColorAnimation { duration: 300 } }
    }
    MaterialIcon {
        anchors.centerIn: parent
        glyph: root.icon
        size: 26
        color: root.iconColor
        opacity: root.hovered ? 0.6 : 0.8
        Behavior on opacity { NumberAnimation { duration: 300 } }
    }
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onEntered: root.hovered = true
        onExited: root.hovered = false
        onPressed: root.pressed = true
        onReleased: root.pressed = false
        onCanceled: root.pressed = false
        onClicked: mouse => mouse.button === Qt.RightButton ? root.longOrSecondaryTap() : root.tap()
        onPressAndHold: root.longOrSecondaryTap()
    }
}
