import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Tarvo.Core
import Tarvo.Route
import Tarvo.Widget
import Tarvo.ScenePage

// A grid of theme tiles: as many columns as fit tiles at most
// `maxTileWidth` wide, 16 apart; each tile twice as high as wide. It does
// not scroll itself.
Grid {
    id: grid
    property FocusThemeChooser chooser
    property alias model: repeater.model
    property real maxTileWidth: 176

    readonly property int cellColumns: Math.max(1, Math.ceil((width + spacing) / (maxTileWidth + spacing)))
    readonly property real cellWidth: (width - spacing * (cellColumns - 1)) / cellColumns
    columns: cellColumns
    spacing: 16

    Repeater {
        id: repeater
        delegate: Item {
            id: tile
            required property string themeId
            required property string name
            required property color themeColor
            required property string preview
            required property bool hasSetting
            required property int version
            readonly property bool selected: !!grid.chooser && grid.chooser.selectedId === themeId
            readonly property real boxWidth: Math.min(144, grid.cellWidth)
            objectName: "tile_" + themeId
            width: grid.cellWidth
            height: grid.cellWidth * 2

            Interact {
                id: tap
                objectName: "tileTap"
                focusable: true
                focusRingRadius: 18
                anchors.horizontalCenter: parent.horizontalCenter
                width: tile.boxWidth
                height: box.height
                onTap: grid.chooser.select(tile.themeId)
                // The market's detail sheet, for version-2 themes.
                onAnotherTap: {
                    if (tile.version !== 2 || !grid.chooser.canViewInMarket)
                        return
                    PopupMenuHelper.show(tap, [{ title: qsTr("查看"), icon: "\ue89e",
                                                 onTap: () => grid.chooser.viewInMarket(tile.themeId) }])
                }

                Rectangle {
                    id: box
                    width: tile.boxWidth
                    height: (width - 16) / 0.541 + 16
                    radius: 16
                    color: AppTheme.cardColor
                    border.width: 4
                    border.color: tile.selected ? tile.themeColor : "transparent"
                    Behavior on border.color { ColorAnimation { duration: 300 } }

                    // The whole preview, as large as the tile holds it,
                    // centred (previews differ in shape; none is cropped).
                    Image {
                        id: picture
                        readonly property real roomWidth: box.width - 16
                        readonly property real roomHeight: box.height - 16
                        readonly property real aspect: implicitWidth > 0 && implicitHeight > 0
                                                       ? implicitWidth / implicitHeight : roomWidth / roomHeight
                        width: Math.min(roomWidth, roomHeight * aspect)
                        height: width / aspect
                        x: (box.width - width) / 2
                        y: (box.height - height) / 2
                        source: tile.preview
                        sourceSize.width: 256
                        fillMode: Image.PreserveAspectFit
                        asynchronous: true
                        visible: !AppTheme.effects
                    }
                    OpacityMask {
                        visible: AppTheme.effects
                        anchors.fill: picture
                        source: picture
                        maskSource: Rectangle { width: picture.width; height: picture.height; radius: 12 }
                    }
                }
            }

            // The personalisation chip over the picture of the selected tile.
            Interact {
                id: chip
                objectName: "personaliseChip"
                visible: !!grid.chooser && tile.selected && grid.chooser.showsChip(tile.themeId, tile.hasSetting)
                focusable: visible
                focusRingRadius: height / 2 + 3
                x: tap.x + box.width - width - 8 - 4
                y: 8 + 4
                width: chipRow.width + 16
                height: chipRow.height + 8
                onTap: grid.chooser.personalise(tile.themeId)
                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: ColorHelper.blend(tile.themeColor, AppTheme.cardColor, 0.1)
                    border.width: 1
                    border.color: ColorHelper.withAlpha(tile.themeColor, 0.4)
                }
                Row {
                    id: chipRow
                    x: 8
                    y: 4
                    spacing: 4
                    MaterialIcon { glyph: "\ue3c9"; size: 14; color: tile.themeColor; anchors.verticalCenter: parent.verticalCenter }
                    Label {
                        text: qsTr("个性化")
                        color: tile.themeColor
                        font.pixelSize: 12 * AppTheme.textScale
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }

            Label {
                objectName: "tileName"
                anchors.horizontalCenter: parent.horizontalCenter
                y: tap.height + 2
                width: tile.boxWidth
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                text: tile.name
                color: tile.themeColor
                font.pixelSize: 12 * AppTheme.textScale
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
    }
}
