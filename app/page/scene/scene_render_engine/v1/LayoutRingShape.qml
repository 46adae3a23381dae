import QtQuick
import QtQuick.Shapes

// The ring of a layout progress ring where the scene graph draws no shaders
// (the software renderer), as LayoutRing draws it: the full track and, over
// it, the arc of the progress from the top, clockwise, with round ends.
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

    Shape {
        anchors.fill: parent
        ShapePath {
            strokeColor: ring.trackColor
            strokeWidth: ring.thickness
            fillColor: "transparent"
            capStyle: ShapePath.FlatCap
            PathAngleArc {
                centerX: ring.width / 2
                centerY: ring.height / 2
                radiusX: ring.radius
                radiusY: ring.radius
                startAngle: -90
                sweepAngle: 360
            }
        }
        ShapePath {
            strokeColor: ring.shown === 0 ? "transparent" : ring.strokeColor
            strokeWidth: ring.thickness
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: ring.width / 2
                centerY: ring.height / 2
                radiusX: ring.radius
                radiusY: ring.radius
                startAngle: -90
                sweepAngle: 360 * ring.shown
            }
        }
    }
}
