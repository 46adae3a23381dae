import QtQuick
import QtQuick.Controls
import Tarvo.PageStructure
import Tarvo.Widget
// The grouped settings form with every kind of row.
PageStructure {
    id: page
    title: "设置表单"
    property var radioSelection: [0]
    property var segment: "day"

    SettingItemGroupWidget {
        width: parent.width
        groups: [
            SettingItemGroup {
                description: "点击说明可复制"
                tapDescriptionToCopy: true
                SettingItem {
                    title: "深色模式"
                    subtitle: "跟随系统或手动选择"
                    icon: "\ue51c"
                    contentType: "switch"
                    data: true
                }
                SettingItem {
                    title: "主题颜色"
                    icon: "\ue40a"
                    contentType: "color"
                    data: "#2196F3"
                    onChanged: value => {}
                }
                SettingItem {
                    title: "背景图片"
                    icon: "\ue3f4"
                    contentType: "image"
                    onChanged: value => {}
                }
                SettingItem {
                    title: "字体大小"
                    icon: "\ue245"
                    isFoldBottomWidget: false
                    bottomWidget: Component {
                        RadioButtonGroup {
                            selectedIndexes: page.radioSelection
                            onChanged: indexes => page.radioSelection = indexes
                            Label { text: "小" }
                            Label { text: "标准" }
                            RadioButtonGroupDivider {}
                            Label { text: "大" }
                            Label { text: "特大" }
                        }
                    }
                }
            },
            SettingItemGroup {
                SettingItem {
                    title: "更多设置"
                    subtitle: "打开子页面"
                    icon: "\ue8b8"
                    groups: [ SettingItemGroup { SettingItem { title: "子项" } } ]
                }
                SettingItem {
                    title: "高级选项"
                    icon: "\ue429"
                    isFoldBottomWidget: true
                    bottomWidget: Component { Label { text: "折叠的内容" } }
                }
                SettingItem {
                    title: "统计方式"
                    rightWidget: Component {
                        BetterSegmentedControl {
                            value: page.segment
                            options: [{ value: "day", text: "日" }, { value: "week", text: "周" }, { value: "month", text: "月" }]
                            onSelected: option => page.segment = option
                        }
                    }
                }
                SettingItem {
                    title: "已停用的选项"
                    icon: "\ue14b"
                    contentType: "switch"
                    enable: false
                    data: false
                }
            }
        ]
    }
}
