import QtQuick
import Tarvo.Core
import Tarvo.Route
// The round account avatar: the signed-in user's picture, or a person icon
// while signed out, without a picture or when the picture does not load.
// `tag` decides what a tap does (AccountManager.headTapAction).
Item {
    id: root

    property string tag: "home"
    property real size: 34

    readonly property var user: Global.accountManager ? Global.accountManager.user : null
    readonly property string avatarUrl: user ? user.basicInfo.avatar : ""
    readonly property bool showsPicture: avatarUrl !== "" && picture.status !== Image.Error
    // The colour the placeholder is drawn in (at 40 %, on 5 % of it): the
    // theme's text colour, or what suits the ground the avatar sits on.
    property color onSurface: AppTheme.onSurface

    width: size
    height: size
    scale: tap.pressed ? 0.92 : 1
    opacity: hover.hovered ? 0.85 : 1
    Behavior on scale { NumberAnimation { duration: 120; easing.type: Easing.OutCubic } }
    Behavior on opacity { NumberAnimation { duration: 120 } }

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Qt.rgba(root.onSurface.r, root.onSurface.g, root.onSurface.b, 0.05)
    }

    Text {
        objectName: "placeholder"
        anchors.centerIn: parent
        visible: !root.showsPicture || picture.status !== Image.Ready
        text: "\ue7fd" // person
        font.family: "Material Icons"
        font.pixelSize: root.size * 0.6
        color: Qt.rgba(root.onSurface.r, root.onSurface.g, root.onSurface.b, 0.4)
    }

    Image {
        id: picture
        objectName: "picture"
        anchors.fill: parent
        visible: false // drawn through the round mask
        source: root.avatarUrl
        sourceSize.width: root.size * 2
        sourceSize.height: root.size * 2
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        cache: true
    }

    // The picture clipped to a circle. Drawn on a canvas so it shows with
    // every scene-graph backend (no shader effect needed).
    Canvas {
        id: round
        objectName: "roundPicture"
        anchors.fill: parent
        visible: root.showsPicture
        opacity: picture.status === Image.Ready ? 1 : 0
        Behavior on opacity {
            NumberAnimation { duration: picture.status === Image.Ready ? 500 : 1000 }
        }
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            if (picture.status !== Image.Ready || !isImageLoaded(root.avatarUrl))
                return
            ctx.save()
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, Math.min(width, height) / 2, 0, 2 * Math.PI)
            ctx.closePath()
            ctx.clip()
            ctx.drawImage(root.avatarUrl, 0, 0, width, height)
            ctx.restore()
        }
        onImageLoaded: requestPaint()
        Connections {
            target: picture
            function onStatusChanged() {
                if (picture.status === Image.Ready)
                    round.loadImage(root.avatarUrl)
                round.requestPaint()
            }
        }
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
    }

    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
    TapHandler {
        id: tap
        onTapped: Global.accountManager.onHeadTapped(root.tag)
    }
}
