import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.PageStructure
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Me

// The developer panel ("/adminPanel", reached only by its route name): item
// grants and the switch to the production API address.
PageStructure {
    id: page
    objectName: "adminPanelPage"
    title: "管理员面板" // shown as written

    AdminPanelState { id: admin; objectName: "adminState" }

    SettingItemGroupWidget {
        width: parent.width
        groups: [
            SettingItemGroup {
                SettingItem {
                    title: qsTr("发放物品")
                    icon: "\ue9fe"
                    onTap: admin.showGrantDialog()
                }
                SettingItem {
                    title: qsTr("使用正式环境")
                    icon: "\ue002"
                    rightWidget: Component {
                        BetterSwitch {
                            objectName: "releaseSwitch"
                            value: Global.useReleaseApi
                            onToggled: newValue => Global.useReleaseApi = newValue
                        }
                    }
                    onTap: Global.useReleaseApi = !Global.useReleaseApi
                }
            }
        ]
    }
}
