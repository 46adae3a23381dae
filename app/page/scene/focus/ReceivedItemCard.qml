import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Me
import Tarvo.Focus
// The card of a received reward item, shown at the bottom left for 2.5 s:
// the item's name, "× n" from two on, "获得物品", a cube in the rarity colour,
// and a rarity-coloured band that slides in with the card and shrinks to a
// strip at its right edge.
Item {
    id: root
    anchors.fill: parent
    z: 900

    readonly property var cards: ReceivedItemCards
    // The app's own card and text colours, so the card follows dark mode.
    readonly property color cardColor: AppTheme.cardColor
    readonly property color foreground: AppTheme.bodyTextColor

    Item {
        id: card
        objectName: "receivedItemCard"
        width: 312
        height: 72
        y: root.height - 144 - height
        x: -width - 8
        visible: cards.showing

        Rectangle {
            anchors.fill: parent
            radius: 12
            color: root.cardColor
            border.width: 1
            border.color: Qt.rgba(root.foreground.r, root.foreground.g, root.foreground.b, 0.05)
        }
        ItemWidget {
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            width: 44
            height: 44
            itemId: cards.itemId
            showAmount: false
            imageMargin: 8
            tappable: false
        }
        Column {
            x: 16 + 44 + 16
            anchors.verticalCenter: parent.verticalCenter
            Text {
                objectName: "receivedItemTitle"
                text: cards.title
                font.family: "song"
                font.pixelSize: 16
                color: root.foreground
            }
            Text {
                text: qsTr("获得物品")
                font.family: "song"
                font.pixelSize: 12
                opacity: 0.4
                color: root.foreground
            }
        }
        MaterialIcon {
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.rightMargin: 12
            anchors.bottomMargin: 12
            glyph: "\ue9fe"
            size: 32
            color: Qt.rgba(cards.rarityColor.r, cards.rarityColor.g, cards.rarityColor.b, 0.3)
        }
        Rectangle {
            id: band
            height: parent.height
            radius: 12
            color: cards.rarityColor
            anchors.right: parent.right
            width: parent.width
        }

        SequentialAnimation {
            id: motion
            ParallelAnimation {
                NumberAnimation { target: card; property: "x"; from: -320; to: 0; duration: 400; easing.type: Easing.OutCubic }
                SequentialAnimation {
                    PauseAnimation { duration: 100 }
                    NumberAnimation { target: band; property: "width"; from: 312; to: 312 * 0.03; duration: 300 }
                }
            }
            PauseAnimation { duration: 1600 }
            ParallelAnimation {
                NumberAnimation { target: card; property: "x"; to: -330; duration: 400; easing.type: Easing.InCubic }
                NumberAnimation { target: band; property: "width"; to: 312; duration: 300 }
            }
        }
        Connections {
            target: cards
            function onCurrentChanged() { if (cards.showing) motion.restart() }
        }
        // Made while a card already shows (the app root makes the layer at
        // the first card).
        Component.onCompleted: if (cards.showing) motion.restart()
    }
}
