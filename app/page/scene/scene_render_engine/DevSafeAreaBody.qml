import QtQuick
import Tarvo.Core
import Tarvo.Route
import Tarvo.Widget
import Tarvo.Themes

// "设置调试SafeArea": the four insets the page receives in developer mode,
// with the values they had when the dialog opened.
Column {
    id: root
    objectName: "devSafeArea"
    property DevToolbar toolbar
    property var rows: []

    SettingItemGroupWidget {
        width: root.width
        groups: [
            SettingItemGroup {
                SettingItem {
                    title: root.rows.length > 0 ? root.rows[0].label : ""
                    subtitle: root.rows.length > 0 ? root.rows[0].value : ""
                    onTap: root.toolbar.editSafeArea(root.rows[0].label, root.rows[0].key)
                }
                SettingItem {
                    title: root.rows.length > 1 ? root.rows[1].label : ""
                    subtitle: root.rows.length > 1 ? root.rows[1].value : ""
                    onTap: root.toolbar.editSafeArea(root.rows[1].label, root.rows[1].key)
                }
                SettingItem {
                    title: root.rows.length > 2 ? root.rows[2].label : ""
                    subtitle: root.rows.length > 2 ? root.rows[2].value : ""
                    onTap: root.toolbar.editSafeArea(root.rows[2].label, root.rows[2].key)
                }
                SettingItem {
                    title: root.rows.length > 3 ? root.rows[3].label : ""
                    subtitle: root.rows.length > 3 ? root.rows[3].value : ""
                    onTap: root.toolbar.editSafeArea(root.rows[3].label, root.rows[3].key)
                }
            }
        ]
    }
}
