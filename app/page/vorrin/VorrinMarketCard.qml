import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Vorrin

// The market card of the focus home: the market's banner and, below it, the
// row "专注主题集市" with its "Beta" tag, which opens the market
// ("/vorrin/center"). Tab reaches the row; Enter or Space opens the market.
Column {
    id: card
    objectName: "vorrinMarketCard"
    spacing: 8

    function open() { RouteManager.push("/vorrin/center") }

    VorrinBanner { width: card.width }

    FocusScope {
        id: row
        objectName: "marketRow"
        width: card.width
        height: 56
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("专注主题集市")
        Keys.onReturnPressed: card.open()
        Keys.onEnterPressed: card.open()
        Keys.onSpacePressed: card.open()
        Interact {
            anchors.fill: parent
            implicitWidth: 0 // sized by its parent
            implicitHeight: 0
            onTap: card.open()
            Rectangle {
                anchors.fill: parent
                radius: 16
                color: AppTheme.cardColor
                border.width: row.activeFocus ? 2 : 1
                border.color: row.activeFocus ? Global.dynamicColor : ColorHelper.withAlpha(AppTheme.onSurface, 0.08)
                Row {
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 12
                    MaterialIcon { glyph: "\uea12"; size: 22; color: AppTheme.iconColor; anchors.verticalCenter: parent.verticalCenter }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("专注主题集市")
                        font.pixelSize: 16 * AppTheme.textScale
                    }
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: beta.implicitWidth + 12
                        height: beta.implicitHeight + 4
                        radius: 6
                        color: ColorHelper.withAlpha("#43A047", 0.1)
                        Label {
                            id: beta
                            anchors.centerIn: parent
                            text: "Beta"
                            color: "#43A047"
                            font.family: AppTheme.songFontFamily
                            font.pixelSize: 12 * AppTheme.textScale
                        }
                    }
                }
                MaterialIcon {
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: "\ue5cc"
                    size: 20
                    color: AppTheme.iconColor
                }
            }
        }
    }
}
