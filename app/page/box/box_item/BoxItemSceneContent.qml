import QtQuick
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Box
// A scene: the widgets icon in the item colour, its name and the word "场景".
Row {
    id: root
    property BoxItemCard card
    property var content: ({})
    spacing: 16
    MaterialIcon {
        anchors.verticalCenter: parent.verticalCenter
        glyph: "\ue1bd"
        size: 18
        color: root.card ? root.card.itemColor : AppTheme.accent
    }
    Column {
        Text {
            textFormat: Text.PlainText
            text: root.content.name ?? ""
            color: AppTheme.onSurface
            font.family: AppTheme.fontFamily
            font.pixelSize: 16 * AppTheme.textScale
        }
        Text {
            textFormat: Text.PlainText
            text: root.content.word ?? ""
            opacity: 0.4
            color: AppTheme.onSurface
            font.family: AppTheme.fontFamily
            font.pixelSize: 12 * AppTheme.textScale
        }
    }
}
