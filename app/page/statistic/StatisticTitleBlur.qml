import QtQuick
import Qt5Compat.GraphicalEffects
// What scrolls beneath the statistics title bar, blurred: `backdrop` seen
// through the bar's rectangle. A file of its own, loaded only while content
// lies beneath the bar, so that opening the page never waits for the blur's
// shaders (on a software renderer their first use costs hundreds of ms).
Item {
    id: root
    property Item backdrop: null

    ShaderEffectSource {
        id: beneath
        anchors.fill: parent
        sourceItem: root.backdrop
        sourceRect: Qt.rect(0, 0, root.width, root.height)
        visible: false
    }
    GaussianBlur {
        anchors.fill: parent
        source: beneath
        deviation: 10
        radius: 20
        samples: 41
    }
}
