import QtQuick
import Tarvo.Widget
import Tarvo.Route
// The page frame's own tap wrapper: always the hand cursor; hovering fades
// the content to 0.6, pressing (any button) to 0.4, release back to 1.0;
// 100 ms. Tap is its only gesture.
Item {
    id: root
    default property alias content: holder.data
    signal tap()

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    InteractFeedback {
        id: feedback
        kind: InteractFeedback.Package
    }
    Item {
        id: holder
        anchors.fill: parent
        opacity: feedback.opacity
        Behavior on opacity {
            NumberAnimation { duration: feedback.duration; easing.type: Easing.Bezier; easing.bezierCurve: AppTheme.standardCurve }
        }
    }
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onEntered: feedback.hoverEnter()
        onExited: feedback.hoverLeave()
        onPressed: mouse => feedback.pointerDown(InteractFeedback.Mouse, mouse.buttons)
        onReleased: feedback.pointerUp()
        onCanceled: feedback.pointerCancel()
        onClicked: root.tap()
    }
}
