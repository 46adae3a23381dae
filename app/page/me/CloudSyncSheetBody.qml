import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Route
import Tarvo.Widget
import Tarvo.Me
// The "云同步" sheet: the bridge's state and the document's item count, the
// reload, the overwrite of the cloud, the login devices, the cloud backup
// and the weekly backup switch.
Column {
    id: root
    property CloudSyncSheetState sheet
    readonly property string status: sheet ? sheet.status : "normal"
    width: parent ? parent.width : 400

    SettingItemGroupWidget {
        width: root.width
        showBorder: true
        // Both status groups stand from the start and the status shows one
        // of them: when the status arrives the rows change in place, none is
        // built again.
        groups: [statusGroup, abnormalGroup, overwriteGroup, moreGroup]

        SettingItemGroup {
            id: statusGroup
            hidden: root.status !== "normal"
            SettingItem {
                title: qsTr("状态")
                icon: "\ue86c"
                rightWidget: statusChip
            }
            SettingItem {
                objectName: "countRow"
                title: qsTr("数据量")
                subtitle: root.sheet ? root.sheet.countText : ""
                icon: "\ue1db"
                rightWidget: Component { Item { width: 1; height: 1 } }
            }
        }
        SettingItemGroup {
            id: abnormalGroup
            hidden: root.status === "normal"
            SettingItem {
                title: qsTr("状态")
                subtitle: root.status === "abnormal" && root.sheet ? root.sheet.checkStateText : ""
                icon: "\ue000"
                rightWidget: statusChip
            }
            SettingItem {
                objectName: "reloadRow"
                title: qsTr("重新加载同步系统")
                icon: "\ue5d5"
                onTap: root.sheet.reloadSync()
            }
        }
        SettingItemGroup {
            id: overwriteGroup
            SettingItem {
                objectName: "overwriteRow"
                title: qsTr("使用本地数据覆盖云端数据")
                subtitle: qsTr("如果您认为数据同步出现异常，可以尝试该选项。通常不需要使用该选项，云同步将自动处理数据差异。")
                icon: "\ue2c6"
                onTap: root.sheet.overwriteCloud()
            }
        }
        SettingItemGroup {
            id: moreGroup
            SettingItem {
                objectName: "devicesRow"
                title: qsTr("同步设备管理")
                icon: "\ue337"
                onTap: root.sheet.openDevices()
            }
            SettingItem {
                objectName: "backupRow"
                title: qsTr("云备份")
                icon: "\ue2c3"
                onTap: root.sheet.openBackup()
            }
            SettingItem {
                objectName: "weeklyRow"
                title: qsTr("自动定期云备份")
                subtitle: qsTr("每隔7天，若云端数据少于本地数据，则自动进行一次备份")
                icon: "\ue889"
                contentType: "switch"
                preferenceName: "autoBackupToCloudWeekly"
                onChanged: value => root.sheet.setWeeklyBackup(value)
            }
        }
    }

    Component {
        id: statusChip
        Rectangle {
            objectName: "statusChip"
            readonly property color tint: root.status === "normal" ? "#4CAF50"
                                        : root.status === "abnormal" ? "#F44336" : "#607D8B"
            width: chipText.implicitWidth + 20
            height: chipText.implicitHeight + 8
            radius: height / 2
            color: ColorHelper.withAlpha(tint, 0.12)
            Text {
                id: chipText
                anchors.centerIn: parent
                text: root.status === "normal" ? qsTr("正常") : root.status === "abnormal" ? qsTr("异常") : qsTr("已关闭")
                font.family: AppTheme.fontFamily
                font.pixelSize: 12 * AppTheme.textScale
                font.bold: true
                color: parent.tint
            }
        }
    }
}
