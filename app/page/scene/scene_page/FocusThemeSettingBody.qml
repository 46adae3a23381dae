import QtQuick
import Tarvo.Core
import Tarvo.Route
import Tarvo.Widget
import Tarvo.ScenePage

// The personalisation sheet's content: the theme's items in the grouped
// settings form.
Column {
    id: root
    objectName: "focusThemeSetting"
    property FocusThemeSettingDialog dialog

    SettingItemGroupWidget {
        width: root.width
        groups: root.dialog ? root.dialog.groups : []
    }
}
