import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Route
import Tarvo.Widget
import Tarvo.Setting
// The community cards: one small card per link, in a strip that scrolls
// sideways; a tap opens the link.
Item {
    width: parent ? parent.width : 300
    implicitHeight: strip.height + 32
    Flickable {
        id: strip
        x: 16
        y: 16
        width: parent.width - 32
        height: cards.height
        contentWidth: cards.width
        flickableDirection: Flickable.HorizontalFlick
        clip: true
        Row {
            id: cards
            spacing: 12
            Repeater {
                model: SettingPageActions.socialGroup()
                delegate: Interact {
                    id: card
                    required property var modelData
                    width: content.width + 32
                    height: content.height + 20
                    focusable: true
                    Accessible.name: modelData.title
                    onTap: SettingPageActions.openLink(modelData.link)
                    Rectangle {
                        anchors.fill: parent
                        radius: 16
                        color: ColorHelper.withAlpha(card.modelData.color, 0.1)
                    }
                    Row {
                        id: content
                        x: 16
                        y: 10
                        spacing: 8
                        TintedSvg {
                            anchors.verticalCenter: parent.verticalCenter
                            source: card.modelData.icon
                            width: 16
                            tint: card.modelData.color
                        }
                        Column {
                            Label {
                                textFormat: Text.PlainText
                                text: card.modelData.title
                                color: card.modelData.color
                                font.pixelSize: 12 * AppTheme.textScale
                            }
                            Label {
                                textFormat: Text.PlainText
                                text: card.modelData.subtitle
                                color: card.modelData.color
                                opacity: 0.6
                                font.pixelSize: 10 * AppTheme.textScale
                            }
                        }
                    }
                }
            }
        }
    }
}
