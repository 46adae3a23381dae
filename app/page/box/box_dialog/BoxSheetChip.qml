import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Route
// A small rounded chip with a short text, tinted with the accent colour.
Rectangle {
    id: root
    property string text
    property color tint: AppTheme.accent
    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 8
    radius: height / 2
    color: ColorHelper.withAlpha(root.tint, 0.12)
    Label {
        id: label
        anchors.centerIn: parent
        text: root.text
        color: root.tint
        font.pixelSize: 13 * AppTheme.textScale
        font.weight: Font.Medium
    }
}
