import QtQuick
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Statistic
// The data tool sheet of the statistics help: one row that removes
// duplicate items from the store.
Column {
    id: root
    property StatisticPageModel model
    width: parent ? parent.width : 360
    spacing: 0
    Interact {
        objectName: "removeDuplicatesRow"
        focusable: true
        width: root.width
        height: rowColumn.implicitHeight + 24
        onTap: root.model.removeDuplicates()
        Rectangle {
            anchors.fill: parent
            radius: 12
            color: AppTheme.cardColor
        }
        Column {
            id: rowColumn
            x: 16
            y: 12
            width: parent.width - 32
            spacing: 4
            Text {
                text: qsTr("去除重复内容")
                font.pixelSize: 15 * AppTheme.textScale
                color: AppTheme.bodyTextColor
            }
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: qsTr("如果因V3导入等原因，造成了大量的重复数据，可使用该工具来去除重复内容。可能需要十秒左右。")
                font.pixelSize: 12 * AppTheme.textScale
                color: AppTheme.smallTextColor
            }
        }
    }
}
