import QtQuick
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Box
// How a finished focus went: its mode's name, its thought, the instant
// records as chips, the thoughts noted on the way, its clock range and total.
Column {
    id: root
    property BoxItemCard card
    property var content: ({})
    readonly property color recordColor: content.color ?? AppTheme.accent
    spacing: 8

    Row {
        spacing: 6
        MaterialIcon {
            glyph: root.content.pomodoro ? "\ue422" : "\ue425"
            size: 18
            color: root.recordColor
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            textFormat: Text.PlainText
            text: root.content.name ?? ""
            color: root.recordColor
            font.family: AppTheme.fontFamily
            font.pixelSize: 14 * AppTheme.textScale
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    Text {
        visible: text !== ""
        width: parent.width
        textFormat: Text.PlainText
        text: root.content.thought ?? ""
        wrapMode: Text.Wrap
        color: AppTheme.onSurface
        font.family: AppTheme.fontFamily
        font.pixelSize: 14 * AppTheme.textScale
    }
    Flow {
        visible: (root.content.chips ?? []).length > 0
        width: parent.width
        spacing: 6
        Repeater {
            model: root.content.chips ?? []
            delegate: Rectangle {
                required property var modelData
                objectName: "instantChip"
                radius: 6
                color: ColorHelper.withAlpha(modelData.color, 0.05)
                implicitWidth: chipRow.implicitWidth + 12
                implicitHeight: chipRow.implicitHeight + 6
                Row {
                    id: chipRow
                    anchors.centerIn: parent
                    spacing: 4
                    MaterialIcon { glyph: modelData.glyph; size: 12; color: modelData.color; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        textFormat: Text.PlainText
                        text: modelData.name + (modelData.duration !== "" ? " " + modelData.duration : "")
                        color: modelData.color
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 12 * AppTheme.textScale
                    }
                }
            }
        }
    }
    Repeater {
        model: root.content.thoughts ?? []
        delegate: Column {
            required property var modelData
            width: root.width
            spacing: 2
            Text {
                textFormat: Text.PlainText
                text: modelData.label
                color: ColorHelper.withAlpha(root.recordColor, 0.6)
                font.family: AppTheme.fontFamily
                font.pixelSize: 12 * AppTheme.textScale
            }
            Text {
                width: parent.width
                textFormat: Text.PlainText
                text: modelData.text
                wrapMode: Text.Wrap
                color: AppTheme.onSurface
                font.family: AppTheme.songFontFamily
                font.pixelSize: 14 * AppTheme.textScale
            }
            // Dotted rule.
            Row {
                spacing: 3
                Repeater {
                    model: Math.max(0, Math.floor(root.width / 5))
                    delegate: Rectangle { width: 2; height: 1; color: ColorHelper.withAlpha(root.recordColor, 0.1) }
                }
            }
        }
    }
    Text {
        objectName: "recordClockRange"
        textFormat: Text.PlainText
        text: root.content.clockRange ?? ""
        opacity: 0.4
        color: AppTheme.onSurface
        font.family: AppTheme.fontFamily
        font.pixelSize: 12 * AppTheme.textScale
    }
    Item {
        width: parent.width
        height: totalText.implicitHeight
        Text {
            id: totalText
            textFormat: Text.PlainText
            text: root.content.total ?? ""
            opacity: 0.3
            color: AppTheme.onSurface
            font.family: AppTheme.fontFamily
            font.pixelSize: 10 * AppTheme.textScale
        }
        Text {
            anchors.right: parent.right
            textFormat: Text.PlainText
            text: root.content.dateText ?? ""
            opacity: 0.3
            color: AppTheme.onSurface
            font.family: AppTheme.fontFamily
            font.pixelSize: 10 * AppTheme.textScale
        }
    }
}
