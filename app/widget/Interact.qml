import QtQuick
import Tarvo.Widget
import Tarvo.Route
// The app's tap wrapper: wraps its content with tap, long-press, secondary
// (right-button) tap and double-tap gestures and with press and hover
// feedback. It counts as enabled only with an `onTap` handler: then the hand
// cursor shows, and the content fades to 0.8 while hovered and 0.6 while
// pressed (and, with useScale, shrinks to 0.92), over 120 ms.
// `onAnotherTap` takes both the long press and the secondary tap.
// With `focusable` it also takes the keyboard focus (Tab), shows a focus
// ring while it has it, and taps on Enter or Space.
Item {
    id: root
    default property alias content: holder.data
    property bool useOpacity: true
    property bool useScale: false
    property bool focusable: false
    property real focusRingRadius: 6
    readonly property alias pressed: feedback.pressed
    readonly property alias hovered: feedback.hovered

    signal tap()
    signal anotherTap()
    signal doubleTap()
    signal longPress()
    signal secondaryTap()

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height
    activeFocusOnTab: focusable

    // Tab stays inside the route (a dialog keeps the keyboard).
    Keys.onTabPressed: event => { event.accepted = root.focusable && FocusChain.move(root, true) }
    Keys.onBacktabPressed: event => { event.accepted = root.focusable && FocusChain.move(root, false) }
    Keys.onPressed: event => {
        if (!root.focusable || !feedback.enabled)
            return
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            event.accepted = true
            root.tap()
        }
    }

    InteractFeedback {
        id: feedback
        kind: InteractFeedback.App
    }
    property bool _hasAnother: false
    property bool _hasLong: false
    property bool _hasSecondary: false
    property bool _hasDouble: false

    Component.onCompleted: {
        feedback.enabled = feedback.hasHandler(root, "tap")
        _hasAnother = feedback.hasHandler(root, "anotherTap")
        _hasLong = feedback.hasHandler(root, "longPress")
        _hasSecondary = feedback.hasHandler(root, "secondaryTap")
        _hasDouble = feedback.hasHandler(root, "doubleTap")
    }

    Item {
        id: holder
        anchors.fill: parent
        opacity: root.useOpacity ? feedback.opacity : 1
        scale: root.useScale ? feedback.scale : 1
        Behavior on opacity {
            NumberAnimation { duration: feedback.duration; easing.type: Easing.Bezier; easing.bezierCurve: AppTheme.standardCurve }
        }
        Behavior on scale {
            NumberAnimation { duration: feedback.duration; easing.type: Easing.Bezier; easing.bezierCurve: AppTheme.standardCurve }
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        enabled: feedback.enabled || root._hasAnother || root._hasLong || root._hasSecondary || root._hasDouble
        hoverEnabled: feedback.enabled
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onPressed: mouse => feedback.pointerDown(InteractFeedback.Mouse, mouse.buttons)
        onReleased: feedback.pointerUp()
        onCanceled: feedback.pointerCancel()
        onEntered: feedback.hoverEnter()
        onExited: feedback.hoverLeave()
        onClicked: mouse => {
            if (mouse.button === Qt.RightButton) {
                if (root._hasAnother)
                    root.anotherTap()
                else
                    root.secondaryTap()
            } else if (feedback.enabled) {
                root.tap()
            }
        }
        onDoubleClicked: mouse => {
            if (mouse.button === Qt.LeftButton && root._hasDouble)
                root.doubleTap()
        }
        onPressAndHold: mouse => {
            if (mouse.button !== Qt.LeftButton)
                return
            if (root._hasAnother)
                root.anotherTap()
            else if (root._hasLong)
                root.longPress()
            else
                mouse.accepted = false
        }
    }
    Binding {
        target: area
        property: "cursorShape"
        value: Qt.PointingHandCursor
        when: feedback.handCursor
        restoreMode: Binding.RestoreBindingOrValue
    }

    Rectangle {
        objectName: "focusRing"
        visible: root.focusable && root.activeFocus
        anchors.fill: parent
        anchors.margins: -3
        radius: root.focusRingRadius
        color: "transparent"
        border.width: 2
        border.color: AppTheme.accent
    }

    function resetFeedback() { feedback.reset() }
}
