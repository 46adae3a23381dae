import QtQuick
import Tarvo.Route
import Tarvo.Widget
import Tarvo.Home
// The window's title bar drawn by the app, 40 high: the app name as the
// area that moves the window, and the caption buttons (minimise, maximise or
// restore, close) in a 138 x 40 box on the right.
Item {
    id: bar
    objectName: "homeTitleBar"
    property MyHomePageState homeState
    height: 40

    // Drag area: the desktop moves the window when it can; otherwise the
    // window follows the pointer.
    MouseArea {
        id: dragArea
        objectName: "windowDragArea"
        anchors.left: parent.left
        anchors.right: caption.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        property point last
        property bool manual: false
        onPressed: mouse => {
            manual = !bar.homeState.startWindowDrag()
            last = mapToGlobal(mouse.x, mouse.y)
        }
        onPositionChanged: mouse => {
            if (!manual || !pressed)
                return
            const now = mapToGlobal(mouse.x, mouse.y)
            bar.homeState.moveWindowBy(now.x - last.x, now.y - last.y)
            last = now
        }
        onDoubleClicked: bar.homeState.toggleMaximizeWindow()

        Text {
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: "Tarvo"
            color: AppTheme.bodyTextColor
            font.family: AppTheme.fontFamily
            font.pixelSize: 12 * AppTheme.textScale
        }
    }

    WindowCaptionButtons {
        id: caption
        objectName: "captionButtons"
        anchors.right: parent.right
        anchors.top: parent.top
        customActions: true
        maximized: !!bar.homeState && bar.homeState.windowMaximized
        onMinimizeClicked: bar.homeState.minimizeWindow()
        onMaximizeClicked: bar.homeState.toggleMaximizeWindow()
        onCloseClicked: bar.homeState.closeWindow()
    }
}
