import QtQuick
import Tarvo.Widget
import Tarvo.Route
import Tarvo.FocusPage
// How long the user has focused today: the saved focus records and, in blue,
// the current period so far. The figures are those of the moment the card
// was built.
Rectangle {
    id: root
    implicitHeight: column.height + 32
    radius: 12
    color: AppTheme.cardColor

    TodayFocusCardState { id: card }

    Column {
        id: column
        x: 16
        y: 16
        width: root.width - 32
        spacing: 8
        Row {
            spacing: 6
            MaterialIcon { glyph: "\ue3b4"; size: 16; color: "#2196F3"; anchors.verticalCenter: parent.verticalCenter }
            Text {
                text: qsTr("今日专注时长")
                color: "#2196F3"
                font.pixelSize: 13 * AppTheme.textScale
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        Text {
            objectName: "todayFocusTime"
            width: parent.width
            wrapMode: Text.Wrap
            textFormat: Text.StyledText
            font.family: AppTheme.songFontFamily
            font.pixelSize: 18 * AppTheme.textScale
            color: AppTheme.bodyTextColor
            text: escapeHtml(card.savedText) + "<font color=\"#2196F3\">" + escapeHtml(card.runningText).replace(/ /g, "&nbsp;")
                  + "</font>"
            function escapeHtml(s) { return s.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;") }
        }
    }
}
