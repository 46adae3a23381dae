import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.PageStructure
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Setting
// The permission page ("/me/permission"): the permissions of this
// platform, with a button that reads them again.
PageStructure {
    id: page
    objectName: "permissionPage"
    title: qsTr("权限配置")
    PermissionPageModel { id: model }
    floatingActionButton: BetterFloatingActionButton {
        objectName: "permissionRefresh"
        icon: "\ue5d5"
        tip: qsTr("刷新")
        onTap: model.refresh()
    }
    SettingItemGroupWidget {
        width: parent.width
        groups: model.groups
    }
}
