import QtQuick
import Qt5Compat.GraphicalEffects

// The frosted backdrop of a layout view: what is painted behind the view
// (`sources` at `offsets`, set after each layout), blurred and clipped to
// the view, with round corners when the view has them.
Item {
    id: root
    property real sigma: 0
    property real radius: 0
    property var sources: []
    property var offsets: []

    Item {
        id: behind
        anchors.fill: parent
        visible: false
        Repeater {
            model: root.sources.length
            ShaderEffectSource {
                required property int index
                sourceItem: root.sources[index]
                x: root.offsets[index] ? root.offsets[index].x : 0
                y: root.offsets[index] ? root.offsets[index].y : 0
                width: sourceItem ? sourceItem.width : 0
                height: sourceItem ? sourceItem.height : 0
            }
        }
    }
    GaussianBlur {
        id: blurred
        anchors.fill: parent
        source: behind
        deviation: root.sigma
        radius: Math.min(64, Math.ceil(root.sigma * 2))
        samples: 2 * radius + 1
        visible: root.radius <= 0
    }
    Rectangle {
        id: mask
        anchors.fill: parent
        radius: root.radius
        visible: false
    }
    OpacityMask {
        anchors.fill: parent
        visible: root.radius > 0
        source: blurred
        maskSource: mask
    }
}
