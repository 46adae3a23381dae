import QtQuick
import Qt5Compat.GraphicalEffects
import Tarvo.Core
import Tarvo.Route
// A card with an optional hairline border (outside the outline unless
// borderInside) and optional rounded clipping of its content.
Item {
    id: root
    default property alias content: inner.data
    property real radius: 16
    property bool showBorder: false
    property color borderColor: ColorHelper.withAlpha(AppTheme.onSurface, 0.05)
    property real borderWidth: 1
    property bool borderInside: false
    property color color: AppTheme.cardColor
    property bool clipContent: false

    implicitWidth: inner.childrenRect.width
    implicitHeight: inner.childrenRect.height

    Rectangle {
        anchors.fill: parent
        anchors.margins: -root.borderWidth
        visible: root.showBorder && !root.borderInside
        radius: root.radius + root.borderWidth
        color: root.borderColor
    }
    Rectangle {
        id: fill
        anchors.fill: parent
        radius: root.radius
        color: root.color
        border.width: root.showBorder && root.borderInside ? root.borderWidth : 0
        border.color: root.borderColor
    }
    Item {
        id: inner
        anchors.fill: parent
        layer.enabled: root.clipContent && AppTheme.effects
        layer.effect: OpacityMask {
            maskSource: Rectangle { width: inner.width; height: inner.height; radius: root.radius }
        }
    }
}
