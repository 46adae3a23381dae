import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Route
import Tarvo.Widget
import Tarvo.Themes

// The developer toolbar above a theme project's page: the project's name
// and colour (a tap edits its properties), its folder, the state panel
// toggle, and the actions or the state last pushed to the page.
Rectangle {
    id: bar
    objectName: "devToolbar"
    required property SceneRenderEngineV2 engine
    readonly property DevToolbar toolbar: engine.devToolbar

    implicitHeight: column.implicitHeight + 16
    color: AppTheme.scaffoldBackground

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: ColorHelper.withAlpha(AppTheme.onSurface, 0.08)
    }

    Column {
        id: column
        x: 12
        y: 8
        width: parent.width - 24
        spacing: 12

        Item {
            width: parent.width
            height: 36

            Row {
                anchors.centerIn: parent
                spacing: 8
                Interact {
                    objectName: "themeInfo"
                    focusable: true
                    width: infoRow.width
                    height: 32
                    anchors.verticalCenter: parent.verticalCenter
                    onTap: bar.toolbar.showThemePropertiesDialog()
                    Row {
                        id: infoRow
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        Rectangle {
                            width: 24
                            height: 24
                            radius: 6
                            color: bar.toolbar.themeColor
                            anchors.verticalCenter: parent.verticalCenter
                            MaterialIcon { anchors.centerIn: parent; glyph: "\ue871"; size: 16; color: "white" }
                        }
                        Label {
                            text: bar.toolbar.themeName
                            font.pixelSize: 15 * AppTheme.textScale
                            font.weight: Font.Medium
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        MaterialIcon {
                            glyph: "\ue5cc"
                            size: 16
                            opacity: 0.3
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
                Interact {
                    objectName: "openFolder"
                    focusable: true
                    width: 32
                    height: 32
                    anchors.verticalCenter: parent.verticalCenter
                    ToolTip.visible: hovered || activeFocus
                    ToolTip.delay: 600
                    ToolTip.text: qsTr("打开项目文件夹")
                    onTap: bar.toolbar.openProjectFolder()
                    MaterialIcon { anchors.centerIn: parent; glyph: "\ue2c7"; size: 20 }
                }
            }

            Interact {
                objectName: "toggleInfoPanel"
                focusable: true
                anchors.right: parent.right
                // Left of the focus page's caption buttons, which lie over
                // the window's top-right corner (138 x 40 drawn at 0.7).
                anchors.rightMargin: Math.max(0, 138 * 0.7 + 8 - column.x)
                anchors.verticalCenter: parent.verticalCenter
                width: 32
                height: 32
                ToolTip.visible: hovered || activeFocus
                ToolTip.delay: 600
                ToolTip.text: qsTr("状态面板")
                onTap: bar.toolbar.toggleInfoPanel()
                Rectangle {
                    anchors.fill: parent
                    radius: 8
                    color: bar.engine.showInfoPanel === 1 ? ColorHelper.withAlpha(AppTheme.onSurface, 0.08) : "transparent"
                    Behavior on color { ColorAnimation { duration: 300 } }
                }
                MaterialIcon { anchors.centerIn: parent; glyph: "\ue88e"; size: 20 }
            }
        }

        Item {
            width: parent.width
            height: 80

            Row {
                id: actions
                objectName: "devActions"
                anchors.fill: parent
                spacing: 12
                opacity: bar.engine.showInfoPanel === 0 ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: 300 } }

                BetterIconTextButton {
                    objectName: "devExit"
                    focusable: true
                    icon: "\ue879"
                    text: qsTr("退出")
                    onTap: bar.toolbar.exitFocus()
                }
                BetterIconTextButton {
                    objectName: "devConsole"
                    focusable: true
                    icon: "\ue86f"
                    text: qsTr("控制台")
                    onTap: bar.toolbar.showLogsOrDevTools()
                }
                Item {
                    width: Math.max(0, actions.width - 4 * 56 - 4 * actions.spacing)
                    height: 1
                }
                BetterIconTextButton {
                    objectName: "devReload"
                    focusable: true
                    icon: "\ue5d5"
                    text: qsTr("重载")
                    onTap: bar.toolbar.reloadTheme()
                }
                BetterIconTextButton {
                    id: menuButton
                    objectName: "devMenu"
                    focusable: true
                    icon: "\ue5d2"
                    text: qsTr("菜单")
                    onTap: bar.toolbar.showDevMenu(menuButton)
                }
            }

            Flickable {
                id: statePanel
                objectName: "statePanel"
                anchors.fill: parent
                clip: true
                contentHeight: stateColumn.height
                opacity: bar.engine.showInfoPanel === 1 ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: 300 } }
                ScrollBar.vertical: ScrollBar {}

                Column {
                    id: stateColumn
                    width: statePanel.width
                    spacing: 4
                    Row {
                        spacing: 6
                        Label {
                            text: "tarvo.getState()"
                            font.pixelSize: 12 * AppTheme.textScale
                            font.bold: true
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Interact {
                            objectName: "copyState"
                            focusable: true
                            width: 20
                            height: 20
                            anchors.verticalCenter: parent.verticalCenter
                            ToolTip.visible: hovered || activeFocus
                            ToolTip.delay: 600
                            ToolTip.text: qsTr("复制")
                            onTap: bar.toolbar.copyState()
                            MaterialIcon { anchors.centerIn: parent; glyph: "\ue14d"; size: 14 }
                        }
                    }
                    TextEdit {
                        width: parent.width
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.WrapAnywhere
                        text: bar.toolbar.stateText
                        color: AppTheme.bodyTextColor
                        font.pixelSize: 12 * AppTheme.textScale
                    }
                }
            }
        }
    }
}
