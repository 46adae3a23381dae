import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tarvo.Core
import Tarvo.PageStructure
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Me
import Tarvo.Vorrin

// The theme market ("/vorrin/center"): the heading, the banner, the update
// bar while themes have newer versions, and the grid of featured themes
// (tiles at most 256 wide); a bottom bar leads to the market and to the
// creators' workshop.
PageStructure {
    id: page
    objectName: "vorrinStorePage"
    title: ""
    bottomHeight: 64

    VorrinStorePageState { id: market; objectName: "marketState" }
    Component.onCompleted: market.start()

    readonly property bool boldLabels: Global.settings.map.revision >= 0 && Global.settings.get("boldMoreUI") === "true"

    bottomWidget: Row {
        id: navigation
        objectName: "marketNavigation"
        Repeater {
            model: [
                { glyph: "\uea12", label: qsTr("集市") },
                { glyph: "\ue65f", label: qsTr("创作") }
            ]
            delegate: FocusScope {
                id: navEntry
                required property var modelData
                required property int index
                readonly property bool selected: market.selectedTab === index
                width: navigation.width / 2
                height: navigation.height
                activeFocusOnTab: true
                Accessible.role: Accessible.PageTab
                Accessible.name: modelData.label
                Keys.onReturnPressed: market.selectTab(index)
                Keys.onSpacePressed: market.selectTab(index)
                Interact {
                    anchors.fill: parent
                    implicitWidth: 0 // sized by its parent
                    implicitHeight: 0
                    onTap: market.selectTab(navEntry.index)
                    Rectangle {
                        anchors.centerIn: parent
                        width: 72
                        height: 52
                        radius: 12
                        color: navEntry.activeFocus ? ColorHelper.withAlpha(Global.dynamicColor, 0.12) : "transparent"
                    }
                    Column {
                        anchors.centerIn: parent
                        spacing: 2
                        MaterialIcon {
                            anchors.horizontalCenter: parent.horizontalCenter
                            glyph: navEntry.modelData.glyph
                            size: 22
                            color: navEntry.selected ? Global.dynamicColor : AppTheme.iconColor
                        }
                        Label {
                            anchors.horizontalCenter: parent.horizontalCenter
                            textFormat: Text.PlainText
                            text: navEntry.modelData.label
                            font.pixelSize: 12 * AppTheme.textScale
                            font.weight: page.boldLabels ? Font.Bold : Font.Normal
                            color: navEntry.selected ? Global.dynamicColor : AppTheme.bodyTextColor
                        }
                    }
                }
            }
        }
    }

    Column {
        id: body
        width: parent.width
        spacing: 16

        Label {
            objectName: "marketHeading"
            text: qsTr("专注主题集市")
            font.family: AppTheme.songFontFamily
            font.pixelSize: 28 * AppTheme.textScale
            font.weight: Font.Bold
        }

        VorrinBanner { width: parent.width }

        // Update bar.
        FocusScope {
            id: updateBar
            objectName: "updateBar"
            visible: market.updatableIds.length > 0
            width: parent.width
            height: visible ? 56 : 0
            activeFocusOnTab: visible
            Accessible.role: Accessible.Button
            Accessible.name: market.updateBarText
            Keys.onReturnPressed: market.upgradeAll()
            Keys.onSpacePressed: market.upgradeAll()
            Interact {
                anchors.fill: parent
                implicitWidth: 0 // sized by its parent
                implicitHeight: 0
                onTap: market.upgradeAll()
                Rectangle {
                    anchors.fill: parent
                    radius: 16
                    color: AppTheme.dark ? "#1B3A2A" : "#E8F5E9"
                    border.width: updateBar.activeFocus ? 2 : 0
                    border.color: "#43A047"
                    Row {
                        x: 16
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        MaterialIcon { glyph: "\ue5d8"; size: 20; color: "#43A047"; anchors.verticalCenter: parent.verticalCenter }
                        Label {
                            objectName: "updateBarText"
                            anchors.verticalCenter: parent.verticalCenter
                            textFormat: Text.PlainText
                            text: market.updateBarText
                            color: AppTheme.dark ? "#A5D6A7" : "#2E7D32"
                            font.pixelSize: 14 * AppTheme.textScale
                        }
                    }
                    Row {
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        Label {
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("快速更新")
                            color: "#43A047"
                            font.pixelSize: 14 * AppTheme.textScale
                            font.weight: Font.Bold
                        }
                        MaterialIcon { glyph: "\ue5cc"; size: 20; color: "#43A047"; anchors.verticalCenter: parent.verticalCenter }
                    }
                }
            }
        }

        Row {
            spacing: 6
            opacity: 0.5
            MaterialIcon { glyph: "\ue83a"; size: 16; anchors.verticalCenter: parent.verticalCenter }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("甄选").toUpperCase()
                font.family: AppTheme.songFontFamily
                font.pixelSize: 14 * AppTheme.textScale
            }
        }

        Flow {
            id: grid
            objectName: "themeGrid"
            width: parent.width
            spacing: 12
            readonly property int columns: Math.max(1, Math.ceil((width + spacing) / (256 + spacing)))
            readonly property real cell: (width - (columns - 1) * spacing) / columns
            Repeater {
                model: market.themeList
                delegate: VorrinThemeTile {
                    required property var modelData
                    width: grid.cell
                    theme: modelData
                    onOpened: market.openTheme(modelData.id)
                }
            }
        }
        BusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            running: market.loading
            visible: running
        }
        Item { width: 1; height: 16 }
    }
}
