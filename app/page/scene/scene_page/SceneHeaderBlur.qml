import QtQuick
import Qt5Compat.GraphicalEffects
// The blur of what scrolls under the scene page's header band
// (ScenePageView): `backdrop` seen through the band's rectangle. A file of
// its own so that the effects module and its shader compiler load only
// where effects are on, after the page's first frame.
Item {
    id: root
    property Item backdrop: null

    ShaderEffectSource {
        id: headerSource
        anchors.fill: parent
        sourceItem: root.backdrop
        sourceRect: Qt.rect(0, 0, root.width, root.height)
        visible: false
    }
    FastBlur {
        anchors.fill: parent
        source: headerSource
        radius: 20
    }
}
