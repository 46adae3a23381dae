import QtQuick
import Tarvo.Core
import Tarvo.Route
import Tarvo.Widget
import Tarvo.Me
// The sync sheet's "高级" panel: raw operations of the sync bridge.
Column {
    id: root
    property CloudSyncSheetState sheet
    width: parent ? parent.width : 400

    SettingItemGroupWidget {
        width: root.width
        showBorder: true
        groups: [
            SettingItemGroup {
                SettingItem { title: qsTr("初始化WebView"); icon: "\ue037"; onTap: root.sheet.debugInit() }
                SettingItem { title: qsTr("刷新WebView"); icon: "\ue5d5"; onTap: root.sheet.debugReload() }
                SettingItem { title: qsTr("销毁WebView"); icon: "\ue047"; onTap: root.sheet.debugDispose() }
            },
            SettingItemGroup {
                SettingItem { title: qsTr("检查同步状态"); icon: "\ue8e8"; onTap: root.sheet.debugCheck() }
            },
            SettingItemGroup {
                SettingItem { title: qsTr("输出boxDataSynced"); icon: "\ue868"; onTap: root.sheet.debugPrintSynced() }
                SettingItem { title: qsTr("覆盖本地数据为云端数据"); icon: "\ue2c0"; onTap: root.sheet.debugPullToLocal() }
            },
            SettingItemGroup {
                description: qsTr("该区域操作仅供调试使用。若您不知道这些操作的含义，请勿点击。")
                SettingItem {
                    objectName: "clearCloudRow"
                    title: qsTr("清空云端同步数据")
                    icon: "\ue872"
                    titleColor: "#F44336"
                    onTap: root.sheet.debugClearCloud()
                }
                SettingItem { title: qsTr("将数据同步至云端"); icon: "\ue2c3"; onTap: root.sheet.debugImportAll() }
            }
        ]
    }
}
