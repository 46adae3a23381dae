import QtQuick
import Tarvo.Core
import Tarvo.Route
// A floating button of a home page: a rounded tile in the accent colour
// with one icon.
Rectangle {
    id: button
    property string glyph
    signal tap()
    implicitWidth: 54
    implicitHeight: 54
    radius: 16
    readonly property color accent: Global.dynamicColor
    color: Qt.tint(AppTheme.cardColor, Qt.rgba(accent.r, accent.g, accent.b, 0.3))
    opacity: area.pressed ? 0.6 : 1
    scale: area.pressed ? 0.9 : 1
    Behavior on opacity { NumberAnimation { duration: 200 } }
    Behavior on scale { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }

    Text {
        anchors.centerIn: parent
        text: button.glyph
        font.family: AppTheme.iconFontFamily
        font.pixelSize: 26
        color: AppTheme.onSurface
        opacity: area.containsMouse ? 0.6 : 0.8
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.tap()
    }
}
