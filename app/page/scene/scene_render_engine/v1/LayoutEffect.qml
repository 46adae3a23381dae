import QtQuick
import Tarvo.Themes

// One effect over a layout view (`source`, drawn only through the effect):
// 0 a colour overlay that keeps the view's alpha (tint), 1 a Gaussian blur
// clipped to the view, 2 a mask with round corners. Its shaders are
// compiled with the app.
Item {
    id: root
    property Item source
    property int kind: 0
    property color tint: "transparent"
    property real sigma: 0
    property real radius: 0

    ShaderEffectSource {
        id: texture
        anchors.fill: parent
        sourceItem: root.source
        hideSource: true
        visible: false
    }
    ShaderEffect {
        anchors.fill: parent
        visible: root.kind === 0
        property Item source: texture
        property color color: root.tint
        fragmentShader: "qrc:/tarvo/themes/shaders/layout_tint.frag.qsb"
    }
    Loader {
        anchors.fill: parent
        active: root.kind === 1
        clip: true
        sourceComponent: LayoutBlur {
            source: texture
            deviation: root.sigma
            taps: Math.min(64, Math.ceil(root.sigma * 2))
        }
    }
    Loader {
        anchors.fill: parent
        active: root.kind === 2
        sourceComponent: Item {
            Rectangle {
                id: mask
                anchors.fill: parent
                radius: root.radius
                visible: false
            }
            ShaderEffectSource {
                id: maskTexture
                anchors.fill: parent
                sourceItem: mask
                visible: false
            }
            ShaderEffect {
                anchors.fill: parent
                property Item source: texture
                property Item maskSource: maskTexture
                fragmentShader: "qrc:/tarvo/themes/shaders/layout_mask.frag.qsb"
            }
        }
    }
}
