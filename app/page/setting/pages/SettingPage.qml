import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.PageStructure
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Setting
// The settings page ("/me/setting"): the groups of its SettingPageTree
// (the whole tree, a sub-page chosen by "page", or the groups a row handed
// over) under the page's title.
PageStructure {
    id: page
    objectName: "settingPage"
    title: tree.title
    backButtonType: BackButtonType.Back

    SettingPageTree {
        id: tree
        routeArguments: page.routeArguments
    }

    Column {
        width: parent.width
        bottomPadding: 16
        SettingItemGroupWidget {
            objectName: "settingForm"
            width: parent.width
            groups: tree.groups
        }
    }
}
