import QtQuick
import Qt5Compat.GraphicalEffects

// One effect over a layout view (`source`, drawn only through the effect):
// 0 a colour overlay that keeps the view's alpha (tint), 1 a Gaussian blur
// clipped to the view, 2 a mask with round corners.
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
    Rectangle {
        id: mask
        anchors.fill: parent
        radius: root.radius
        visible: false
    }
    ColorOverlay {
        anchors.fill: parent
        visible: root.kind === 0
        source: texture
        color: root.tint
    }
    Loader {
        anchors.fill: parent
        active: root.kind === 1
        clip: true
        sourceComponent: GaussianBlur {
            source: texture
            deviation: root.sigma
            radius: Math.min(64, Math.ceil(root.sigma * 2))
            samples: 2 * radius + 1
        }
    }
    Loader {
        anchors.fill: parent
        active: root.kind === 2
        sourceComponent: OpacityMask {
            source: texture
            maskSource: mask
        }
    }
}
