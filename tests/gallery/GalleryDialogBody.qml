import QtQuick
import QtQuick.Controls
import Tarvo.Widget
// The content of the gallery's bottom dialog.
Column {
    spacing: 12
    Label {
        width: parent.width
        wrapMode: Text.Wrap
        text: "底部对话框的内容：窗口足够大时居中浮动，否则从底部升起。"
    }
    BetterTextField {
        width: parent.width
        hintText: "名称"
    }
    SettingItemGroupWidget {
        width: parent.width
        showBorder: true
        groups: [
            SettingItemGroup {
                SettingItem { title: "提醒"; icon: "\ue7f5"; contentType: "switch"; data: true }
                SettingItem { title: "重复"; icon: "\ue040" }
            }
        ]
    }
}
