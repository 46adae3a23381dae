import QtQuick
import Qt5Compat.GraphicalEffects
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.ScenePage
// One focus mode as a small card (the appearance settings' previews): its
// icon, its name and its summary, in the card tint and font. `action` is
// the mode's map; the overrides (-1: none) replace the settings.
Rectangle {
    id: root
    property alias action: preview.action
    property alias overrideFocusCardTint: preview.overrideFocusCardTint
    property alias overrideFocusCardFontIndex: preview.overrideFocusCardFontIndex
    readonly property string family: preview.fontFamily !== "" ? preview.fontFamily : AppTheme.fontFamily
    objectName: "focusModePreviewCard"
    implicitWidth: 172
    implicitHeight: 128
    radius: 16
    color: preview.background
    border.width: 1
    border.color: ColorHelper.withAlpha(AppTheme.onSurface, 0.3)
    clip: true

    FocusModePreview { id: preview }

    MaterialIcon {
        visible: preview.emoji === ""
        x: 16
        y: 16
        glyph: preview.pomodoro ? "\ue425" : "\ue422"
        size: 18
        color: preview.iconColor
    }
    Text {
        visible: preview.emoji !== ""
        x: 16
        y: 12
        textFormat: Text.PlainText
        text: preview.emoji
        font.pixelSize: 24
        color: "black"
    }
    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 16
        anchors.rightMargin: 8
        anchors.bottomMargin: 16
        Text {
            width: parent.width
            textFormat: Text.PlainText
            text: preview.name
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: root.family
            font.pixelSize: 16 * AppTheme.textScale
            color: preview.textColor
        }
        Text {
            width: parent.width
            textFormat: Text.PlainText
            text: preview.summary
            opacity: 0.6
            elide: Text.ElideRight
            wrapMode: Text.Wrap
            maximumLineCount: 2
            font.family: root.family
            font.pixelSize: 10 * AppTheme.textScale
            color: preview.textColor
        }
    }
    Rectangle {
        visible: preview.glowBar
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        width: 36
        height: 4
        color: preview.modeColor
        radius: 2
        layer.enabled: visible
        layer.effect: Glow { radius: 8; samples: 17; color: preview.modeColor; spread: 0.2 }
    }
}
