import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Route
import Tarvo.Widget
import Tarvo.Setting
// The crop area of a picture (ImageCropState): the picture inside the
// preset's frame (a circle for the avatar, 540:320 for the card), moved by
// dragging, and the five controls under it.
Column {
    id: root
    property ImageCropState cropState
    width: parent ? parent.width : 400
    spacing: 16

    Rectangle {
        id: frame
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(root.width, 360)
        height: root.cropState ? width / root.cropState.aspectRatio : width
        color: ColorHelper.withAlpha(AppTheme.onSurface, 0.08)
        clip: true
        Image {
            id: picture
            source: root.cropState ? root.cropState.source : ""
            asynchronous: true
            smooth: true
            readonly property real baseScale: root.cropState ? root.cropState.coverScale(frame.width, frame.height) : 1
            width: sourceSize.width
            height: sourceSize.height
            x: (frame.width - width) / 2 + (root.cropState ? root.cropState.offset.x * frame.width : 0)
            y: (frame.height - height) / 2 + (root.cropState ? root.cropState.offset.y * frame.width : 0)
            transformOrigin: Item.Center
            scale: baseScale * (root.cropState ? root.cropState.scale : 1)
            rotation: root.cropState ? root.cropState.rotation : 0
        }
        // Outside the circle of the avatar the picture is dimmed.
        Rectangle {
            visible: root.cropState && root.cropState.circle
            anchors.centerIn: parent
            width: parent.width
            height: parent.height
            radius: width / 2
            color: "transparent"
            border.width: 2
            border.color: "white"
        }
        DragHandler {
            id: drag
            target: null
            property point last: Qt.point(0, 0)
            onActiveChanged: last = Qt.point(0, 0)
            onTranslationChanged: {
                if (!root.cropState)
                    return
                root.cropState.moveBy((translation.x - last.x) / frame.width, (translation.y - last.y) / frame.width)
                last = Qt.point(translation.x, translation.y)
            }
        }
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8
        Repeater {
            model: [
                { text: qsTr("重置"), act: "reset" },
                { text: qsTr("放大"), act: "zoomIn" },
                { text: qsTr("缩小"), act: "zoomOut" },
                { text: qsTr("左旋"), act: "rotateLeft" },
                { text: qsTr("右旋"), act: "rotateRight" }
            ]
            delegate: Button {
                required property var modelData
                text: modelData.text
                flat: true
                onClicked: root.cropState[modelData.act]()
            }
        }
    }
}
