import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Route
import Tarvo.Widget
import Tarvo.Me
// The "云备份" sheet: the overview of this device's items against the cloud
// backup, per type, then "备份数据" and "恢复数据".
Column {
    id: root
    property CloudBackupSheetState sheet
    readonly property color cloudColor: "#2196F3"
    width: parent ? parent.width : 400
    spacing: 16

    BetterCard {
        objectName: "overviewCard"
        width: root.width
        height: overview.height + 32
        radius: 16
        showBorder: true
        Column {
            id: overview
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 10

            Row {
                width: parent.width
                Text {
                    width: parent.width - legend.width
                    text: qsTr("数据概览")
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 16 * AppTheme.textScale
                    font.bold: true
                    color: AppTheme.bodyTextColor
                }
                Row {
                    id: legend
                    spacing: 12
                    Repeater {
                        model: [{ text: qsTr("本地数据"), color: AppTheme.bodyTextColor },
                                { text: qsTr("云端数据"), color: root.cloudColor }]
                        delegate: Row {
                            required property var modelData
                            spacing: 4
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 8
                                height: 8
                                radius: 4
                                color: modelData.color
                            }
                            Text {
                                textFormat: Text.PlainText
                                text: modelData.text
                                font.family: AppTheme.fontFamily
                                font.pixelSize: 12 * AppTheme.textScale
                                color: modelData.color
                            }
                        }
                    }
                }
            }
            Row {
                spacing: 16
                Text {
                    objectName: "localCount"
                    textFormat: Text.PlainText
                    text: !root.sheet ? "" : root.sheet.localLoading ? qsTr("加载中...") : root.sheet.localCountText
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 22 * AppTheme.textScale
                    font.bold: true
                    color: AppTheme.bodyTextColor
                }
                Text {
                    objectName: "cloudCount"
                    anchors.baseline: parent.children[0].baseline
                    textFormat: Text.PlainText
                    text: root.sheet ? root.sheet.cloudCountText : ""
                    font.family: AppTheme.fontFamily
                    font.pixelSize: (root.sheet && root.sheet.cloudCount >= 0 ? 22 : 14) * AppTheme.textScale
                    font.bold: root.sheet && root.sheet.cloudCount >= 0
                    color: root.cloudColor
                }
            }
            Repeater {
                model: root.sheet ? root.sheet.typeRows : []
                delegate: Row {
                    required property var modelData
                    width: overview.width
                    spacing: 10
                    Rectangle {
                        width: 32
                        height: 32
                        radius: 10
                        color: ColorHelper.withAlpha(modelData.color, 0.12)
                        MaterialIcon {
                            anchors.centerIn: parent
                            glyph: modelData.icon
                            size: 18
                            color: modelData.color
                        }
                    }
                    Column {
                        width: parent.width - 42
                        anchors.verticalCenter: parent.verticalCenter
                        Text {
                            textFormat: Text.PlainText
                            text: modelData.name
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 14 * AppTheme.textScale
                            color: AppTheme.bodyTextColor
                        }
                        Text {
                            visible: text !== ""
                            width: parent.width
                            wrapMode: Text.Wrap
                            textFormat: Text.PlainText
                            text: modelData.localLine
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 12 * AppTheme.textScale
                            color: ColorHelper.withAlpha(AppTheme.onSurface, 0.6)
                        }
                        Text {
                            visible: text !== ""
                            width: parent.width
                            wrapMode: Text.Wrap
                            textFormat: Text.PlainText
                            text: modelData.cloudLine
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 12 * AppTheme.textScale
                            color: root.cloudColor
                        }
                    }
                }
            }
        }
    }

    SettingItemGroupWidget {
        width: root.width
        showBorder: true
        groups: [
            SettingItemGroup {
                SettingItem {
                    objectName: "backupRow"
                    title: qsTr("备份数据")
                    subtitle: qsTr("覆盖云端数据为从本地上传的数据")
                    icon: "\ue2c3"
                    onTap: root.sheet.backup()
                }
                SettingItem {
                    objectName: "restoreRow"
                    title: qsTr("恢复数据")
                    subtitle: root.sheet && root.sheet.restorePending ? qsTr("云端数据加载中...")
                                                                      : qsTr("覆盖本地数据为从云端下载的数据")
                    icon: "\ue2c0"
                    onTap: root.sheet.restore()
                }
            }
        ]
    }
}
