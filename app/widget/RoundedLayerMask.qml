import QtQuick
import Qt5Compat.GraphicalEffects
// The rounded clip of an item's layer (layer.effect), for a bottom dialog's
// panel (BottomDialogRoute) and a card that clips its content (BetterCard):
// a file of its own, loaded off the UI thread and only where effects draw.
// The effect sits in the layered item's parent, which gives the corner
// `radius` and, optionally, `squareBottom` (a sheet at the bottom edge).
OpacityMask {
    id: mask
    readonly property real cornerRadius: parent && parent.radius !== undefined ? parent.radius : 0
    readonly property bool squareBottom: !!parent && !!parent.squareBottom
    maskSource: Item {
        width: mask.width
        height: mask.height
        Rectangle { anchors.fill: parent; radius: mask.cornerRadius }
        Rectangle {
            visible: mask.squareBottom
            width: parent.width
            height: mask.cornerRadius
            anchors.bottom: parent.bottom
        }
    }
}
