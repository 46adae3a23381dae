import QtQuick

// The bar of a layout progress bar: the filled share over the track; a
// visible change of the share moves over 300 ms.
Item {
    id: bar
    property real fraction: 0
    property color fillColor: "transparent"
    property color trackColor: "transparent"
    property bool animate: false
    property real shown: fraction
    Behavior on shown {
        enabled: bar.animate
        NumberAnimation { duration: 300 }
    }

    Rectangle {
        anchors.fill: parent
        radius: Math.min(8, height / 2)
        color: bar.trackColor
    }
    Rectangle {
        width: parent.width * bar.shown
        height: parent.height
        radius: Math.min(8, height / 2)
        color: bar.fillColor
        visible: bar.shown > 0
    }
}
