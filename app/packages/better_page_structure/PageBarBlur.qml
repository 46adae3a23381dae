import QtQuick
import Qt5Compat.GraphicalEffects
// The blur of what scrolls under a page's top bar (PageStructure), made only
// once effects are on and the page has scrolled: a file of its own so that
// the effects module and its shader compiler (some 7 MiB once loaded) are
// not loaded with every page.
Item {
    id: root
    // What scrolls under the bar.
    property Item sourceItem

    ShaderEffectSource {
        id: barSource
        anchors.fill: parent
        visible: false
        sourceItem: root.sourceItem
        sourceRect: Qt.rect(0, 0, root.width, root.height)
        live: true
    }
    FastBlur {
        anchors.fill: parent
        source: barSource
        radius: 64
    }
}
