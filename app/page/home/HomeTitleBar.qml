import QtQuick
import Tarvo.Route
import Tarvo.Home
// The window's title bar drawn by the app, 40 high: the app name as the
// area that moves the window, and the caption buttons (minimise, maximise or
// restore, close) in a 138 x 40 box on the right.
Item {
    id: bar
    objectName: "homeTitleBar"
    property MyHomePageState homeState
    height: 40

    readonly property color glyphColor: AppTheme.dark ? "#FFFFFF" : "#1A1A1A"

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

    Row {
        id: caption
        objectName: "captionButtons"
        anchors.right: parent.right
        anchors.top: parent.top
        width: 138
        height: 40

        component CaptionButton: Rectangle {
            id: button
            property string glyph
            property bool danger: false
            signal clicked()
            width: 46
            height: 40
            color: area.containsMouse ? (danger ? "#E81123"
                                                : (AppTheme.dark ? Qt.rgba(1, 1, 1, 0.08) : Qt.rgba(0, 0, 0, 0.06)))
                                      : "transparent"
            Text {
                anchors.centerIn: parent
                text: button.glyph
                font.family: AppTheme.iconFontFamily
                font.pixelSize: 16
                color: area.containsMouse && button.danger ? "white" : bar.glyphColor
            }
            MouseArea {
                id: area
                anchors.fill: parent
                hoverEnabled: true
                onClicked: button.clicked()
            }
        }

        CaptionButton {
            objectName: "minimizeButton"
            glyph: "\ue15b"
            onClicked: bar.homeState.minimizeWindow()
        }
        CaptionButton {
            objectName: "maximizeButton"
            glyph: bar.homeState && bar.homeState.windowMaximized ? "\ue3e0" : "\ue3c6"
            onClicked: bar.homeState.toggleMaximizeWindow()
        }
        CaptionButton {
            objectName: "closeButton"
            glyph: "\ue5cd"
            danger: true
            onClicked: bar.homeState.closeWindow()
        }
    }
}
