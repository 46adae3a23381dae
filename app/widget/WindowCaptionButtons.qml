import QtQuick
import QtQuick.Controls
import Tarvo.Widget
import Tarvo.Route
// The window's minimise, maximise/restore and close buttons, drawn by the
// app (the system title bar is hidden), in a 138 x 40 box. By default they
// act on the window they are in; with `customActions` they only emit their
// signals and the owner acts (and tells them `maximized`).
Row {
    id: root
    property color backgroundColor: "transparent"
    property bool dark: AppTheme.dark
    property bool customActions: false
    readonly property var window: root.Window.window
    property bool maximized: !!window && window.visibility === Window.Maximized
    signal minimizeClicked()
    signal maximizeClicked()
    signal closeClicked()
    width: 138
    height: 40

    component CaptionButton: Rectangle {
        id: button
        property string glyph
        property string tip
        property bool danger: false
        signal clicked()
        width: 46
        height: 40
        color: area.containsMouse ? (danger ? "#E81123" : (root.dark ? Qt.rgba(1, 1, 1, 0.08) : Qt.rgba(0, 0, 0, 0.06)))
                                  : root.backgroundColor
        MaterialIcon {
            anchors.centerIn: parent
            glyph: button.glyph
            size: 16
            color: area.containsMouse && button.danger ? "white" : (root.dark ? "white" : "#1A1A1A")
        }
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            onClicked: button.clicked()
        }
        ToolTip.visible: area.containsMouse && tip.length > 0
        ToolTip.text: tip
        ToolTip.delay: 500
    }

    CaptionButton {
        objectName: "minimizeButton"
        glyph: "\ue931"
        tip: qsTr("最小化")
        onClicked: {
            root.minimizeClicked()
            if (!root.customActions && root.window)
                root.window.showMinimized()
        }
    }
    CaptionButton {
        objectName: "maximizeButton"
        glyph: root.maximized ? "\ue3e0" : "\ue3c6"
        tip: root.maximized ? qsTr("向下还原") : qsTr("最大化")
        onClicked: {
            root.maximizeClicked()
            if (root.customActions || !root.window)
                return
            if (root.maximized)
                root.window.showNormal()
            else
                root.window.showMaximized()
        }
    }
    CaptionButton {
        objectName: "closeButton"
        glyph: "\ue5cd"
        tip: qsTr("关闭窗口")
        danger: true
        onClicked: {
            root.closeClicked()
            if (!root.customActions && root.window)
                root.window.close()
        }
    }
}
