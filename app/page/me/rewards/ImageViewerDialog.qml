import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.PageStructure
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Me

// A full-window viewer of one picture over a black backdrop, with a close
// control "关闭"; Escape or a tap on the backdrop also closes it.
Item {
    id: root
    objectName: "imageViewer"
    property Item route: null
    property url source
    property real backdropOpacity: 0.3
    readonly property int exitDuration: 200
    opacity: route && route.closing ? 0 : 1
    Behavior on opacity { NumberAnimation { duration: root.exitDuration } }

    function close() { if (route) route.close() }
    Component.onCompleted: closeButton.forceActiveFocus()

    Rectangle {
        anchors.fill: parent
        color: "black"
        opacity: root.backdropOpacity
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.close()
    }
    Image {
        id: picture
        anchors.centerIn: parent
        width: Math.min(parent.width - 96, sourceSize.width > 0 ? sourceSize.width * 4 : parent.width)
        height: Math.min(parent.height - 160, width)
        fillMode: Image.PreserveAspectFit
        source: root.source
        asynchronous: true
        smooth: true
        mipmap: true
    }
    Button {
        id: closeButton
        objectName: "closeButton"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 32
        text: qsTr("关闭|关闭窗口")
        icon.source: ""
        onClicked: root.close()
        Keys.onReturnPressed: root.close()
    }
}
