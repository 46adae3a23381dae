import QtQuick
import Tarvo.Widget
import Tarvo.Route
import Tarvo.FocusPage
// Who focuses together with the user in the shared room, and for how long.
// Every text of this card is shown as written.
Rectangle {
    id: root
    implicitHeight: column.height + 32
    radius: 12
    color: AppTheme.cardColor

    FocusTogetherCardState { id: card }
    Component.onCompleted: card.start()
    Component.onDestruction: card.dispose()

    Column {
        id: column
        x: 16
        y: 16
        width: root.width - 32
        spacing: 10
        Row {
            spacing: 6
            MaterialIcon { glyph: "\ue7ef"; size: 16; color: "#2196F3"; anchors.verticalCenter: parent.verticalCenter }
            Text { text: "一起专注"; color: "#2196F3"; font.pixelSize: 13 * AppTheme.textScale; anchors.verticalCenter: parent.verticalCenter }
        }
        Text {
            visible: !card.hasRoom
            text: "未在进行一起专注"
            font.family: AppTheme.songFontFamily
            font.pixelSize: 18 * AppTheme.textScale
            color: AppTheme.bodyTextColor
        }
        ListView {
            visible: card.hasRoom
            width: parent.width
            height: 84
            orientation: ListView.Horizontal
            spacing: 16
            clip: true
            model: card.members
            delegate: Column {
                required property var modelData
                width: 56
                spacing: 2
                Item {
                    width: 44; height: 44
                    anchors.horizontalCenter: parent.horizontalCenter
                    Rectangle {
                        id: placeholder
                        anchors.fill: parent
                        radius: 22
                        visible: avatar.status !== RoundPicture.Ready
                        color: Qt.rgba(AppTheme.bodyTextColor.r, AppTheme.bodyTextColor.g, AppTheme.bodyTextColor.b, 0.1)
                        MaterialIcon { anchors.centerIn: parent; glyph: "\ue7fd"; size: 24 }
                    }
                    RoundPicture {
                        id: avatar
                        objectName: "memberAvatar"
                        anchors.fill: parent
                        source: modelData.avatar ? modelData.avatar : ""
                    }
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    textFormat: Text.PlainText
                    text: modelData.username ? modelData.username : ""
                    font.pixelSize: 12 * AppTheme.textScale
                    color: AppTheme.bodyTextColor
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: "专注中"
                    font.pixelSize: 10 * AppTheme.textScale
                    color: AppTheme.smallTextColor
                }
            }
        }
        Text {
            visible: card.hasRoom
            // The time of the moment the card was built.
            Component.onCompleted: text = card.elapsedText()
            font.family: AppTheme.songFontFamily
            font.pixelSize: 14 * AppTheme.textScale
            color: AppTheme.bodyTextColor
        }
    }
}
