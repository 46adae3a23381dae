import QtQuick
import Tarvo.Core
import Tarvo.Route
import Tarvo.Widget
import Tarvo.ScenePage

// "更多" of the chooser: import a theme package, reinstall the built-in themes.
Column {
    id: root
    objectName: "focusThemeMore"
    property FocusThemeChooser chooser

    SettingItemGroupWidget {
        width: root.width
        groups: [
            SettingItemGroup {
                SettingItem {
                    objectName: "importTheme"
                    title: qsTr("导入自定义主题")
                    icon: "\ue145"
                    onTap: root.chooser.importFromFile()
                }
                SettingItem {
                    objectName: "reinstallThemes"
                    title: qsTr("加载初始主题")
                    icon: "\ue8b3"
                    onTap: root.chooser.reinstallBuiltInThemes()
                }
            }
        ]
    }
}
