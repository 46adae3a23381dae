import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Route
import Tarvo.Widget
import Tarvo.Themes

// The properties dialog of a theme project: the tabs "全局" and one per
// language, the three value rows, and on "全局" the colour, the two
// developer switches and the id.
Column {
    id: root
    objectName: "devProperties"
    property DevPropertiesDialog dialog
    spacing: 16

    Row {
        objectName: "propertyTabs"
        spacing: 4
        Repeater {
            model: root.dialog ? root.dialog.tabs : []
            delegate: Interact {
                required property var modelData
                required property int index
                objectName: "propertyTab" + index
                focusable: true
                width: tabLabel.width + 24
                height: tabLabel.height + 12
                opacity: !!root.dialog && root.dialog.tabIndex === index ? 1 : 0.35
                Behavior on opacity { NumberAnimation { duration: 300 } }
                onTap: root.dialog.tabIndex = index
                Column {
                    id: tabLabel
                    x: 12
                    y: 6
                    Label {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: modelData.title
                        font.pixelSize: 14 * AppTheme.textScale
                        font.weight: Font.Medium
                    }
                    Label {
                        anchors.horizontalCenter: parent.horizontalCenter
                        visible: modelData.subtitle !== ""
                        text: modelData.subtitle
                        opacity: 0.6
                        font.pixelSize: 10 * AppTheme.textScale
                    }
                }
            }
        }
    }

    SettingItemGroupWidget {
        width: root.width
        groups: [
            SettingItemGroup {
                SettingItem {
                    title: qsTr("名称")
                    subtitle: root.dialog ? root.dialog.nameText : ""
                    onTap: root.dialog.editInfo("name")
                }
                SettingItem {
                    title: qsTr("描述")
                    subtitle: root.dialog ? root.dialog.descriptionText : ""
                    onTap: root.dialog.editInfo("description")
                }
                SettingItem {
                    title: qsTr("版本号")
                    subtitle: root.dialog ? root.dialog.versionText : ""
                    onTap: root.dialog.editInfo("version")
                }
            }
        ]
    }

    SettingItemGroupWidget {
        objectName: "globalProperties"
        width: root.width
        visible: !!root.dialog && root.dialog.tabIndex === 0
        groups: [
            SettingItemGroup {
                SettingItem {
                    title: qsTr("主题色")
                    contentType: "color"
                    rightWidget: Component {
                        Rectangle {
                            width: 18
                            height: 18
                            radius: 4
                            color: root.dialog ? root.dialog.themeColor : "transparent"
                            border.width: 1
                            border.color: ColorHelper.withAlpha(AppTheme.onSurface, 0.1)
                        }
                    }
                    onTap: root.dialog.pickThemeColor()
                }
            },
            SettingItemGroup {
                SettingItem {
                    title: qsTr("是否为专注主题")
                    subtitle: qsTr("非专注主题将禁用计时器等专注功能")
                    rightWidget: Component {
                        BetterSwitch {
                            value: !!root.dialog && root.dialog.isFocusTheme
                            onToggled: on => root.dialog.setFlag("isFocusTheme", on)
                        }
                    }
                    onTap: root.dialog.setFlag("isFocusTheme", !root.dialog.isFocusTheme)
                }
                SettingItem {
                    title: qsTr("是否含专注模式")
                    subtitle: qsTr("专注模式可以独立创建在用户的场景中，并有名称、描述等属性")
                    rightWidget: Component {
                        BetterSwitch {
                            value: !!root.dialog && root.dialog.hasFocusMode
                            onToggled: on => root.dialog.setFlag("hasFocusMode", on)
                        }
                    }
                    onTap: root.dialog.setFlag("hasFocusMode", !root.dialog.hasFocusMode)
                }
            },
            SettingItemGroup {
                SettingItem {
                    title: "ID"
                    subtitle: root.dialog ? root.dialog.themeId : ""
                    onTap: root.dialog.copyId()
                }
            }
        ]
    }
}
