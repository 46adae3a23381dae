import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
// One row of a choice list in a dialog: an icon, a title with an optional
// subtitle, and an optional mark at the right. Tap, or Enter and Space once
// Tab has brought the keyboard here.
Interact {
    id: root
    property string glyph
    property color glyphColor: AppTheme.iconColor
    property string title
    property string subtitle
    // "" none, "check" a filled check, "circle" an empty ring at 10 %.
    property string mark: ""

    focusable: true
    focusRingRadius: 8
    implicitHeight: Math.max(56, texts.implicitHeight + 24)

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
    Column {
        id: texts
        x: icon.x + icon.width + 16
        width: markIcon.x - x - 8
        anchors.verticalCenter: parent.verticalCenter
        Label {
            width: parent.width
            text: root.title
            elide: Text.ElideRight
            color: AppTheme.bodyTextColor
            font.pixelSize: 16 * AppTheme.textScale
            font.weight: Font.Medium
        }
        Label {
            width: parent.width
            visible: root.subtitle !== ""
            text: root.subtitle
            elide: Text.ElideRight
            opacity: 0.6
            color: AppTheme.bodyTextColor
            font.pixelSize: 12 * AppTheme.textScale
        }
    }
    MaterialIcon {
        id: markIcon
        objectName: "choiceMark"
        x: root.width - width - 16
        anchors.verticalCenter: parent.verticalCenter
        visible: root.mark !== ""
        glyph: root.mark === "check" ? "\ue86c" : "\ue836" // check_circle / radio_button_unchecked
        size: 22
        color: AppTheme.accent
        opacity: root.mark === "check" ? 1 : 0.1
        Behavior on opacity { NumberAnimation { duration: 300 } }
    }
}
