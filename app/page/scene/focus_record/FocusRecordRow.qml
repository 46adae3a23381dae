import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
// One row of the record sheet's groups: icon, title with an optional
// subtitle, and an optional chip at the right.
Interact {
    id: root
    property string glyph
    property string title
    property string subtitle
    property string chip
    property color chipColor: AppTheme.bodyTextColor
    property color tint: AppTheme.bodyTextColor
    property bool showSwatch: false
    property color swatch: "transparent"
    focusable: true
    width: parent ? parent.width : 300
    height: Math.max(52, texts.height + 20)

    MaterialIcon {
        id: icon
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        glyph: root.glyph
        size: 20
        color: root.tint
    }
    Column {
        id: texts
        x: 52
        width: root.width - x - trailing.width - 28
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            width: parent.width
            text: root.title
            color: root.tint
            font.family: AppTheme.fontFamily
            font.pixelSize: 15 * AppTheme.textScale
            elide: Text.ElideRight
        }
        Text {
            visible: root.subtitle !== ""
            width: parent.width
            text: root.subtitle
            color: ColorHelper.withAlpha(AppTheme.bodyTextColor, 0.6)
            font.pixelSize: 12 * AppTheme.textScale
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
        }
    }
    Item {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: root.showSwatch ? 20 : (root.chip !== "" ? chipLabel.implicitWidth + 16 : 0)
        height: 24
        Rectangle {
            visible: root.chip !== ""
            anchors.fill: parent
            radius: height / 2
            color: ColorHelper.withAlpha(root.chipColor, 0.1)
            Text {
                id: chipLabel
                anchors.centerIn: parent
                text: root.chip
                color: root.chipColor
                font.pixelSize: 12 * AppTheme.textScale
            }
        }
        Rectangle {
            visible: root.showSwatch
            width: 20; height: 20; radius: 6
            anchors.verticalCenter: parent.verticalCenter
            color: root.swatch
        }
    }
}
