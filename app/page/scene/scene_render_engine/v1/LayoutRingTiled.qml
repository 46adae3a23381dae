import QtQuick
import Tarvo.Themes

// The ring of a layout progress ring where the scene graph draws no shaders
// (the software renderer), as LayoutRing draws it: the full track and, over
// it, the arc of the progress from the top, clockwise, with round ends. A
// ring drawn by the first render sweeps in and animates its changes over
// `duration`. Drawn in tiles (LayoutTiledRing), so a change repaints only
// the part of the ring it touches.
Item {
    id: ring
    property real progress: 0
    property color strokeColor: "transparent"
    property color trackColor: "transparent"
    property real thickness: 4
    property int duration: 0
    property bool animate: false
    property real shown: progress
    Behavior on shown {
        enabled: ring.animate && ring.duration > 0
        NumberAnimation { duration: ring.duration; easing.type: Easing.InOutCubic }
    }
    readonly property real radius: Math.max(0, (Math.min(width, height) - thickness) / 2)

    LayoutTiledRing {
        anchors.fill: parent
        sweep: ring.shown
        strokeColor: ring.strokeColor
        trackColor: ring.trackColor
        thickness: ring.thickness
    }
}
