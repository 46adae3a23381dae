import QtQuick
import Tarvo.Themes
import Tarvo.Statistic
// What scrolls beneath the statistics title bar, blurred: `backdrop` seen
// through the bar's rectangle. Its shader is compiled with the app: a blur
// whose shader was generated when made (the effects module's) held the
// window for 0.3 to 2.6 s each time it appeared, most of it the render
// thread compiling the generated program while the UI thread waited.
// The backdrop is drawn again for the blur only in frames in which what
// lies beneath the bar changed (it scrolled, or an item there changed):
// drawn on every frame, every card's nodes were drawn twice whenever
// anything on the page moved (a chart's change, a card's fade), and the
// window waited for that.
Item {
    id: root
    property Item backdrop: null

    ShaderEffectSource {
        id: beneath
        objectName: "statisticTitleBlurSource"
        anchors.fill: parent
        sourceItem: root.backdrop
        sourceRect: Qt.rect(0, 0, root.width, root.height)
        live: false
        visible: false
    }
    BackdropWatch {
        objectName: "statisticTitleBlurWatch"
        source: root.backdrop
        band: Qt.rect(0, 0, root.width, root.height)
        onChanged: beneath.scheduleUpdate()
    }
    LayoutBlur {
        anchors.fill: parent
        source: beneath
        deviation: 10
        taps: 20
    }
}
