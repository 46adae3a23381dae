import QtQuick
import Tarvo.Themes
// The blur of what scrolls under the scene page's header band
// (ScenePageView): `backdrop` seen through the band's rectangle. A file of
// its own, made only where effects are on and after the page's first frame.
// It draws with the app's own two-pass blur, whose program the statistics
// title bar shares: a first start compiles one blur program for both, where
// the effects module's fast blur brought three of its own and seven render
// passes.
Item {
    id: root
    property Item backdrop: null

    ShaderEffectSource {
        id: headerSource
        objectName: "sceneHeaderBlurSource"
        anchors.fill: parent
        sourceItem: root.backdrop
        sourceRect: Qt.rect(0, 0, root.width, root.height)
        visible: false
    }
    LayoutBlur {
        objectName: "sceneHeaderBlurPasses"
        anchors.fill: parent
        source: headerSource
        deviation: 7
        taps: 20
    }
}
