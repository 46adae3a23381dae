import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Route
import Tarvo.Widget
import Tarvo.Setting
// The "登录设备管理" dialog: one card of rows, one per device, each with its
// platform icon, name, last time online, the switch "启用同步" and "删除"
// (not for this device, which is tagged "当前设备").
BetterCard {
    id: root
    property LoginDeviceModel model
    width: parent ? parent.width : 400
    height: Math.max(rows.height, 24)
    radius: 16
    showBorder: true
    clipContent: true

    Column {
        id: rows
        width: parent.width
        Repeater {
            model: root.model
            delegate: Item {
                id: row
                required property int index
                required property string name
                required property string lastOnline
                required property string platformIcon
                required property bool online
                required property bool isCurrent
                width: rows.width
                height: content.height + 24
                objectName: "device" + index

                Rectangle {
                    visible: row.index > 0
                    x: 16
                    width: parent.width - 32
                    height: 1
                    color: ColorHelper.withAlpha(AppTheme.onSurface, 0.05)
                }
                Row {
                    id: content
                    x: 16
                    y: 12
                    width: parent.width - 32
                    spacing: 12
                    Item {
                        width: 24
                        height: 24
                        anchors.verticalCenter: parent.verticalCenter
                        MaterialIcon {
                            anchors.centerIn: parent
                            visible: row.platformIcon !== ""
                            glyph: row.platformIcon
                            size: 22
                            color: ColorHelper.withAlpha(AppTheme.onSurface, 0.6)
                        }
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 24 - actions.width - 24
                        spacing: 2
                        Text {
                            width: parent.width
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                            text: row.name
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 14 * AppTheme.textScale
                            color: AppTheme.bodyTextColor
                        }
                        Text {
                            textFormat: Text.PlainText
                            text: row.lastOnline
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 12 * AppTheme.textScale
                            color: ColorHelper.withAlpha(AppTheme.onSurface, 0.5)
                        }
                        Rectangle {
                            visible: row.isCurrent
                            width: currentTag.implicitWidth + 12
                            height: currentTag.implicitHeight + 4
                            radius: 6
                            color: ColorHelper.withAlpha(AppTheme.accent, 0.12)
                            Text {
                                id: currentTag
                                anchors.centerIn: parent
                                text: qsTr("当前设备")
                                font.family: AppTheme.fontFamily
                                font.pixelSize: 10 * AppTheme.textScale
                                color: AppTheme.accent
                            }
                        }
                    }
                    Row {
                        id: actions
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 12
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2
                            BetterSwitch {
                                objectName: "syncSwitch"
                                anchors.horizontalCenter: parent.horizontalCenter
                                value: row.online
                                onToggled: newValue => root.model.setOnline(row.index, newValue)
                            }
                            Text {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: qsTr("启用同步")
                                font.family: AppTheme.fontFamily
                                font.pixelSize: 10 * AppTheme.textScale
                                color: ColorHelper.withAlpha(AppTheme.onSurface, 0.5)
                            }
                        }
                        Interact {
                            objectName: "deleteButton"
                            anchors.verticalCenter: parent.verticalCenter
                            width: deleteRow.width + 16
                            height: 32
                            focusable: !row.isCurrent
                            opacity: row.isCurrent ? 0.4 : 1
                            enabled: !row.isCurrent
                            onTap: root.model.remove(row.index)
                            Rectangle {
                                anchors.fill: parent
                                radius: 16
                                color: ColorHelper.withAlpha("#F44336", 0.1)
                            }
                            Row {
                                id: deleteRow
                                anchors.centerIn: parent
                                spacing: 4
                                MaterialIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    glyph: "\ue872"
                                    size: 16
                                    color: "#F44336"
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: qsTr("删除")
                                    font.family: AppTheme.fontFamily
                                    font.pixelSize: 12 * AppTheme.textScale
                                    color: "#F44336"
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
