import QtQuick
import QtQuick.Controls
import Tarvo.PageStructure
import Tarvo.Widget
PageStructure {
    title: "表单"
    SettingItemGroupWidget {
        objectName: "form"
        width: parent.width
        groups: [
            SettingItemGroup {
                description: "a"
                tapDescriptionToCopy: true
                SettingItem { objectName: "subPageRow"; title: "外观"; groups: [ SettingItemGroup { SettingItem { title: "x" } } ] }
                SettingItem { objectName: "mobileOnly"; title: "移动端"; platform: ["android", "ios"] }
                SettingItem { objectName: "foldRow"; title: "折叠"; isFoldBottomWidget: true; bottomWidget: Component { Item { width: 10; height: 30 } } }
            }
        ]
    }
}
