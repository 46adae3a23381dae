import QtQuick
import Qt5Compat.GraphicalEffects
// The faded edges of a scroll view (BetterSingleChildScrollView), as its
// layer effect: a file of its own, loaded off the UI thread and only where
// effects draw. The layered view (the layer's source item) says which edges
// fade (`fadeTop`, `fadeBottom`).
OpacityMask {
    id: fade
    readonly property Item layered: source && source.sourceItem ? source.sourceItem : null
    readonly property bool fadeTop: !!layered && !!layered.fadeTop
    readonly property bool fadeBottom: !!layered && !!layered.fadeBottom
    maskSource: Rectangle {
        width: fade.width
        height: fade.height
        gradient: Gradient {
            GradientStop { position: 0; color: fade.fadeTop ? "transparent" : "black" }
            GradientStop { position: 1 / 19; color: "black" }
            GradientStop { position: 18 / 19; color: "black" }
            GradientStop { position: 1; color: fade.fadeBottom ? "transparent" : "black" }
        }
    }
}
