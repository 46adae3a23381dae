import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
// The animated floating button the home pages hand to the home shell.
// Hidden (`show` false) it is invisible, scaled to 0.8 and lets taps through.
// It takes the keyboard focus with Tab while shown, draws a focus ring then,
// and taps on Enter or Space; `tip` names it in a tooltip shown on hover and
// on keyboard focus (the button has only an icon).
Item {
    id: root
    property string icon
    property string tip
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
    activeFocusOnTab: show
    // Tab stays inside the route (a dialog keeps the keyboard).
    Keys.onTabPressed: event => { event.accepted = FocusChain.move(root, true) }
    Keys.onBacktabPressed: event => { event.accepted = FocusChain.move(root, false) }
    Keys.onPressed: event => {
        if (!root.show || event.isAutoRepeat)
            return
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            event.accepted = true
            root.tap()
        } else if (event.key === Qt.Key_Menu) {
            event.accepted = true
            root.longOrSecondaryTap()
        }
    }
    readonly property bool tipShown: tip !== "" && show && (hovered || activeFocus)
    ToolTip.text: tip
    ToolTip.visible: tipShown
    ToolTip.delay: activeFocus && !hovered ? 0 : 500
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
    Rectangle {
        objectName: "focusRing"
        visible: root.activeFocus && root.show
        anchors.fill: parent
        anchors.margins: -3
        radius: 19
        color: "transparent"
        border.width: 2
        border.color: AppTheme.accent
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
