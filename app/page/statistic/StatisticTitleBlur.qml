import QtQuick
import Tarvo.Themes
// What scrolls beneath the statistics title bar, blurred: `backdrop` seen
// through the bar's rectangle. Its shader is compiled with the app: a blur
// whose shader was generated when made (the effects module's) held the
// window for 0.3 to 2.6 s each time it appeared, most of it the render
// thread compiling the generated program while the UI thread waited.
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
    LayoutBlur {
        anchors.fill: parent
        source: beneath
        deviation: 10
        taps: 20
    }
}
