import QtQuick
import Tarvo.Core
import Tarvo.Route
import Tarvo.Home
// The focusing bubble: a running focus that was minimised, as a small tile
// that can be dragged and glides to the nearer side when let go. A tap opens
// the focus again.
Item {
    id: area
    objectName: "focusingBubbleArea"

    FocusBubble { id: model }

    readonly property real lowest: height - 60 - Global.bottomNavigationBarHeight
    readonly property color focusColor: model.focusColor.valid ? model.focusColor : AppTheme.accent

    Item {
        id: bubble
        objectName: "focusingBubble"
        width: 60
        height: 60
        x: 3
        y: Math.max(3, area.lowest - 50)
        opacity: model.active ? 1 : 0
        visible: opacity > 0
        enabled: model.active
        Behavior on opacity { NumberAnimation { duration: 300 } }

        NumberAnimation {
            id: glide
            target: bubble
            property: "x"
            duration: 300
            easing.type: Easing.OutCubic
        }

        Rectangle {
            id: tileBackground
            anchors.centerIn: parent
            width: 40
            height: 40
            radius: 16
            color: model.fillColor(AppTheme.cardColor)
            border.width: 1
            border.color: Qt.rgba(area.focusColor.r, area.focusColor.g, area.focusColor.b, 0.6)
            visible: false
        }
        Item {
            id: tile
            anchors.centerIn: parent
            width: 40
            height: 40
            scale: press.pressed ? 0.92 : 1
            Behavior on scale { NumberAnimation { duration: 120 } }

            // The tile with its shadow, made while the bubble shows: the
            // blur builds its shaders when it is made, which a start without
            // a minimised focus does not need.
            Loader {
                anchors.fill: parent
                active: bubble.visible
                source: "HomeBubbleShadow.qml"
                onLoaded: item.source = tileBackground
            }
            // The title and time, made while the bubble shows: fitted texts
            // try font sizes down to their minimum, each a font to load.
            Loader {
                anchors.centerIn: parent
                width: parent.width - 4
                active: bubble.visible
                sourceComponent: Column {
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: model.title
                        elide: Text.ElideRight
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 8
                        font.pixelSize: 12 * AppTheme.textScale
                        color: area.focusColor
                    }
                    Text {
                        objectName: "bubbleTime"
                        // The time keeps all its digits and shrinks to the tile.
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: model.subtitle
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 5
                        font.pixelSize: 12 * AppTheme.textScale
                        opacity: 0.6
                        color: area.focusColor
                    }
                }
            }
        }

        MouseArea {
            id: press
            anchors.fill: parent
            drag.target: bubble
            drag.minimumY: 3
            drag.maximumY: area.lowest
            drag.minimumX: 0
            drag.maximumX: area.width - bubble.width
            cursorShape: Qt.PointingHandCursor
            onReleased: {
                if (!drag.active)
                    return
                glide.to = bubble.x + bubble.width / 2 < area.width / 2 ? 3 : area.width - bubble.width - 3
                glide.restart()
            }
            onClicked: if (!drag.active) model.open()
        }
    }
}
