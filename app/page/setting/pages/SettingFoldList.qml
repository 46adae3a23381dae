import QtQuick
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
// The folded rows of a foldable-list row: its group (the row's data) as a
// nested form.
SettingItemGroupWidget {
    property SettingItem settingItem
    width: parent ? parent.width : 300
    isSubtree: true
    groups: settingItem && settingItem.data ? [settingItem.data] : []
}
