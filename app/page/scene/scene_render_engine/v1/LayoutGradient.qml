import QtQuick

// A linear gradient in any direction: a horizontal gradient band that the
// node turns and places (band*) so that it runs from the begin point to the
// end point; the end colours go on beyond both ends.
Item {
    id: root
    property color beginColor: "transparent"
    property color endColor: "transparent"
    property real radius: 0
    property real bandX: 0
    property real bandY: 0
    property real bandWidth: 0
    property real bandHeight: 0
    property real bandRotation: 0
    property real startStop: 0
    property real endStop: 1
    clip: true

    Rectangle {
        x: root.bandX
        y: root.bandY
        width: root.bandWidth
        height: root.bandHeight
        rotation: root.bandRotation
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: root.beginColor }
            GradientStop { position: root.startStop; color: root.beginColor }
            GradientStop { position: root.endStop; color: root.endColor }
            GradientStop { position: 1; color: root.endColor }
        }
    }
}
