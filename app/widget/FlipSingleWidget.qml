import QtQuick
import Tarvo.Route
// One split-flap card: flips once, 500 ms, from `previous` to `currentValue`
// when they differ. Drawn as a still lower half, a still upper half and,
// while flipping, the moving flap swinging down over the hinge.
Item {
    id: card
    property string currentValue
    property string previous
    property color textColor: AppTheme.bodyTextColor
    property string fontFamily: AppTheme.songFontFamily
    property color cardColor: AppTheme.cardColor
    property color borderColor: "transparent"
    property real borderWidth: 0
    property real radius: 8
    property real boxWidth: width
    property real angle: 0
    property bool isFlipping: false
    readonly property real progress: angle / Math.PI

    NumberAnimation {
        id: flip
        target: card
        property: "angle"
        from: 0
        to: Math.PI
        duration: 500
        easing.type: Easing.Bezier
        easing.bezierCurve: AppTheme.standardCurve
        onFinished: card.isFlipping = false
    }
    function startFlip() {
        isFlipping = true
        flip.restart()
    }
    Component.onCompleted: if (currentValue !== previous) startFlip()
    // A new character flips from the start, also over a flip still running.
    onCurrentValueChanged: startFlip()

    component CardBox: Rectangle {
        property string character
        width: card.boxWidth
        height: card.height
        color: card.cardColor
        border.color: card.borderColor
        border.width: card.borderWidth
        radius: card.radius
        Text {
            anchors.fill: parent
            anchors.topMargin: 16
            text: parent.character
            color: card.textColor
            font.family: card.fontFamily
            // The size that fits one character in the box, worked out
            // once instead of searched for at every new card.
            font.pixelSize: Math.max(14, Math.min(144, width / 0.62, height / 1.2))
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            // A digit is drawn half as large again; a wider character (the
            // Chinese of "已完成") only as large as the card's width holds.
            scale: implicitWidth > 0 ? Math.min(1.5, 0.95 * width / implicitWidth) : 1.5
        }
    }
    // Keeps one half of the card box.
    component Half: Item {
        property bool topHalf: true
        property string character
        width: card.boxWidth
        height: card.height / 2
        y: topHalf ? 0 : card.height / 2
        clip: true
        CardBox {
            y: parent.topHalf ? 0 : -card.height / 2
            character: parent.character
        }
    }

    Half {
        topHalf: false
        character: card.progress >= 1 ? card.currentValue : card.previous
    }
    Half {
        topHalf: true
        character: card.progress < 0.5 ? card.previous : card.currentValue
    }
    // The moving flap: an upper half turned by -angle about the hinge; from
    // half-way its content is turned back so the new character reads upright.
    Item {
        visible: card.isFlipping
        width: card.boxWidth
        height: card.height
        transform: Rotation {
            origin.x: card.boxWidth / 2
            origin.y: card.height / 2
            axis { x: 1; y: 0; z: 0 }
            angle: -card.angle * 180 / Math.PI
        }
        Item {
            width: card.boxWidth
            height: card.height / 2
            clip: true
            CardBox {
                character: card.progress < 0.5 ? card.previous : card.currentValue
                transform: Rotation {
                    origin.x: card.boxWidth / 2
                    origin.y: card.height / 2
                    axis { x: 1; y: 0; z: 0 }
                    angle: card.progress >= 0.5 ? card.angle * 180 / Math.PI : 0
                }
            }
        }
    }
}
