import QtQuick
import Tarvo.Widget
import Tarvo.Route
// The window's minimise, maximise/restore and close buttons, drawn by the
// app (the system title bar is hidden), in a 138 x 40 box.
Row {
    id: root
    property color backgroundColor: "transparent"
    property bool dark: AppTheme.dark
    readonly property var window: root.Window.window
    readonly property bool maximized: !!window && window.visibility === Window.Maximized
    width: 138
    height: 40

    component CaptionButton: Rectangle {
        id: button
        property string glyph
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
    }

    CaptionButton {
        glyph: "\ue931"
        onClicked: if (root.window) root.window.showMinimized()
    }
    CaptionButton {
        glyph: root.maximized ? "\ue3e0" : "\ue3c6"
        onClicked: {
            if (!root.window)
                return
            if (root.maximized)
                root.window.showNormal()
            else
                root.window.showMaximized()
        }
    }
    CaptionButton {
        glyph: "\ue5cd"
        danger: true
        onClicked: if (root.window) root.window.close()
    }
}
