import QtQuick
import Qt5Compat.GraphicalEffects
import Tarvo.Route
// A vertical scroll view that always scrolls (bouncing at the ends) and
// fades its content out at an edge once there is at least 5 % of the view
// height to scroll towards that edge.
Flickable {
    id: root
    default property alias content: holder.data
    readonly property real scrolledFromTop: contentY
    readonly property real scrollLeftToEnd: Math.max(0, contentHeight - height) - contentY
    readonly property bool fadeTop: scrolledFromTop >= height * 0.05 && height > 0
    readonly property bool fadeBottom: scrollLeftToEnd >= height * 0.05 && height > 0

    flickableDirection: Flickable.VerticalFlick
    boundsBehavior: Flickable.DragAndOvershootBounds
    contentWidth: width
    contentHeight: holder.childrenRect.height
    clip: true

    Item {
        id: holder
        width: root.width
        height: childrenRect.height
    }

    layer.enabled: AppTheme.effects && (fadeTop || fadeBottom)
    layer.effect: OpacityMask {
        maskSource: Rectangle {
            width: root.width
            height: root.height
            gradient: Gradient {
                GradientStop { position: 0; color: root.fadeTop ? "transparent" : "black" }
                GradientStop { position: 1 / 19; color: "black" }
                GradientStop { position: 18 / 19; color: "black" }
                GradientStop { position: 1; color: root.fadeBottom ? "transparent" : "black" }
            }
        }
    }
}
