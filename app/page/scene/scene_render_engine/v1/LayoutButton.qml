import QtQuick

// The box of a layout button: its fill with round corners, the press and
// hover feedback and the gestures. The button's content is drawn over it;
// the node takes `shownOpacity` for the whole button.
Item {
    id: root
    property color fill: "white"
    property bool dimmed: false
    property bool hasTap: false
    property bool hasLongPress: false
    property bool hasDoubleTap: false
    signal tapped(int count)
    signal longPressed()

    property real statusOpacity: dimmed ? 0.4 : 1
    Behavior on statusOpacity {
        NumberAnimation { duration: 300; easing.type: Easing.Bezier; easing.bezierCurve: [0.4, 0, 0.2, 1, 1, 1] }
    }
    property real feedbackOpacity: !hasTap ? 1 : area.pressed ? 0.6 : area.containsMouse ? 0.8 : 1
    Behavior on feedbackOpacity {
        NumberAnimation { duration: 120 }
    }
    readonly property real shownOpacity: statusOpacity * feedbackOpacity

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: root.fill
    }
    MouseArea {
        id: area
        anchors.fill: parent
        enabled: root.hasTap || root.hasLongPress || root.hasDoubleTap
        hoverEnabled: root.hasTap
        cursorShape: root.hasTap ? Qt.PointingHandCursor : Qt.ArrowCursor
        pressAndHoldInterval: 500
        onClicked: root.tapped(1)
        onDoubleClicked: root.tapped(2)
        onPressAndHold: mouse => {
            if (root.hasLongPress)
                root.longPressed()
            else
                mouse.accepted = false
        }
    }
}
