import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
// One row of an item sheet's form: an icon, a title and, at the right,
// whatever the row puts there (a chip, a switch, a colour square). Tap, or
// Enter and Space once Tab has brought the keyboard here.
Interact {
    id: root
    property string glyph
    property color glyphColor: AppTheme.iconColor
    property string title
    property color titleColor: AppTheme.bodyTextColor
    default property alias trailing: trailingRow.data

    focusable: true
    focusRingRadius: 8
    implicitWidth: 240
    implicitHeight: 56

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: ColorHelper.withAlpha(AppTheme.onSurface, root.hovered ? 0.05 : 0)
    }
    MaterialIcon {
        id: icon
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        glyph: root.glyph
        size: AppTheme.iconSize
        color: root.glyphColor
    }
    Label {
        x: icon.x + icon.width + 16
        width: trailingRow.x - x - 8
        anchors.verticalCenter: parent.verticalCenter
        text: root.title
        elide: Text.ElideRight
        color: root.titleColor
        font.pixelSize: 16 * AppTheme.textScale
        font.weight: Font.Medium
    }
    Row {
        id: trailingRow
        x: root.width - width - 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
    }
}
