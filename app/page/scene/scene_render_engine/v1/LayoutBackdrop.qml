import QtQuick
import Tarvo.Themes

// The frosted backdrop of a layout view: what is painted behind the view
// (`sources` at `offsets`, set after each layout), blurred and clipped to
// the view, with round corners when the view has them. Its shaders are
// compiled with the app.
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
    ShaderEffectSource {
        id: behindTexture
        anchors.fill: parent
        sourceItem: behind
        visible: false
    }
    LayoutBlur {
        id: blurred
        anchors.fill: parent
        source: behindTexture
        deviation: root.sigma
        taps: Math.min(64, Math.ceil(root.sigma * 2))
        visible: root.radius <= 0
    }
    Rectangle {
        id: mask
        anchors.fill: parent
        radius: root.radius
        visible: false
    }
    // Round corners: the blur masked by a rounded box.
    ShaderEffectSource {
        id: blurredTexture
        anchors.fill: parent
        sourceItem: root.radius > 0 ? blurred : null
        visible: false
    }
    ShaderEffectSource {
        id: maskTexture
        anchors.fill: parent
        sourceItem: root.radius > 0 ? mask : null
        visible: false
    }
    ShaderEffect {
        anchors.fill: parent
        visible: root.radius > 0
        property Item source: blurredTexture
        property Item maskSource: maskTexture
        fragmentShader: "qrc:/tarvo/themes/shaders/layout_mask.frag.qsb"
    }
}
