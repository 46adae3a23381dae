import QtQuick
import QtQuick.Controls
import Tarvo.PageStructure
import Tarvo.Widget
import Tarvo.Route
// Small widgets: flip counter, text fields, rich text, icon tiles.
PageStructure {
    id: page
    title: "小部件"
    property string flipText: "12:30"
    property string todoUuid: ""
    property string countdownUuid: ""

    Column {
        width: parent.width
        spacing: 16

        BetterFlipWidget {
            objectName: "flip"
            width: Math.min(parent.width, 420)
            anchors.horizontalCenter: parent.horizontalCenter
            text: page.flipText
            cardColor: AppTheme.dark ? "#333333" : "#F0F0F0"
        }
        BetterTextField {
            width: parent.width
            hintText: "输入名称"
        }
        BetterTextField {
            objectName: "referenceField"
            width: parent.width
            text: "买 <" + page.todoUuid + "> 和 <" + page.countdownUuid + "> 今天"
        }
        BetterTextField {
            width: parent.width
            passwordMode: true
            text: "secret"
        }
        BetterText {
            width: parent.width
            text: "记得 <" + page.todoUuid + "> 还有 <" + page.countdownUuid + ">"
            font.pixelSize: 16 * AppTheme.textScale
        }
        Row {
            spacing: 16
            BetterIconTextButton { icon: BetterIcons.calendar; text: "日历"; onTap: {} }
            BetterIconTextButton { icon: BetterIcons.search; text: "搜索"; onTap: {} }
            BetterIconTextButton { icon: BetterIcons.starFill; text: "收藏"; onTap: {} }
        }
        Flow {
            width: parent.width
            spacing: 12
            Repeater {
                model: [BetterIcons.add, BetterIcons.archive, BetterIcons.archiveUndo, BetterIcons.calendar,
                        BetterIcons.deleteIcon, BetterIcons.edit, BetterIcons.more, BetterIcons.move,
                        BetterIcons.notification, BetterIcons.repeat, BetterIcons.search, BetterIcons.star,
                        BetterIcons.starFill, BetterIcons.time]
                delegate: MaterialIcon { required property string modelData; glyph: modelData; size: 24 }
            }
        }
    }
}
