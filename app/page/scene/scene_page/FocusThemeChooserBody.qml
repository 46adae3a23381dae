import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Route
import Tarvo.Widget
import Tarvo.ScenePage

// The chooser sheet's content: the default-theme switch (for one focus
// mode), the grid of version-2 themes and the card "传统" with the grid of
// version-1 themes.
Column {
    id: root
    objectName: "focusThemeChooser"
    property FocusThemeChooser chooser
    spacing: 16

    SettingItemGroupWidget {
        width: root.width
        visible: !!root.chooser && root.chooser.showDefaultSwitch
        groups: [
            SettingItemGroup {
                SettingItem {
                    title: qsTr("使用默认专注主题")
                    icon: "\ue40a"
                    rightWidget: Component {
                        BetterSwitch {
                            objectName: "defaultThemeSwitch"
                            scale: 0.7
                            value: !!root.chooser && root.chooser.useDefault
                            onToggled: on => root.chooser.setUseDefault(on)
                        }
                    }
                    onTap: root.chooser.setUseDefault(!root.chooser.useDefault)
                }
            }
        ]
    }

    FocusThemeTileGrid {
        objectName: "version2Grid"
        width: root.width
        chooser: root.chooser
        model: root.chooser ? root.chooser.version2Tiles : null
        maxTileWidth: 176
    }

    BetterCard {
        objectName: "version1Card"
        width: root.width
        height: classic.height + 32
        radius: 16
        visible: !!root.chooser && root.chooser.version1Tiles.count > 0
        Column {
            id: classic
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 12
            Row {
                spacing: 6
                opacity: 0.6
                MaterialIcon { glyph: "\ue889"; size: 16; anchors.verticalCenter: parent.verticalCenter }
                Label {
                    text: qsTr("传统")
                    font.pixelSize: 14 * AppTheme.textScale
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            FocusThemeTileGrid {
                objectName: "version1Grid"
                width: classic.width
                chooser: root.chooser
                model: root.chooser ? root.chooser.version1Tiles : null
                maxTileWidth: 156
            }
        }
    }
}
