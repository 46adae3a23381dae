import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Box
import Tarvo.BoxEditors
// The countdown editor: the kind row (when creating), then icon, name, date
// and time, then pin and colour.
Column {
    id: root
    objectName: "countdownEditorBody"
    property int requestId: 0
    property CountdownEditorState sheetState
    readonly property CountdownEditorState s: sheetState
    spacing: 16

    Row {
        visible: !!root.s && root.s.creating
        anchors.horizontalCenter: parent.horizontalCenter
        topPadding: 8
        Interact {
            objectName: "kindCountdown"
            width: 96
            height: 56
            focusable: true
            focusRingRadius: 8
            Accessible.name: root.s ? root.s.kindName : ""
            onTap: root.s.reset()
            Column {
                anchors.centerIn: parent
                spacing: 8
                MaterialIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    glyph: root.s ? root.s.kindIcon : ""
                    size: 22
                    color: root.s ? root.s.kindColor : AppTheme.iconColor
                }
                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: root.s ? root.s.kindName : ""
                    color: root.s ? root.s.kindColor : AppTheme.bodyTextColor
                }
            }
        }
    }

    BetterCard {
        width: root.width
        height: firstGroup.height
        radius: 16
        Column {
            id: firstGroup
            width: parent.width
            BoxSheetRow {
                objectName: "iconRow"
                width: parent.width
                glyph: "\uea22" // emoji_emotions
                title: qsTr("图标")
                onTap: root.s.pickIcon()
                BoxSheetChip { text: root.s ? root.s.icon : "" }
            }
            BoxSheetRow {
                objectName: "nameRow"
                width: parent.width
                glyph: "\ue262" // text_fields
                title: qsTr("名称")
                onTap: root.s.editName()
                BoxSheetChip { text: root.s ? root.s.name : "" }
            }
            BoxSheetRow {
                objectName: "dateRow"
                width: parent.width
                glyph: "\ue916" // date_range
                title: qsTr("日期")
                onTap: root.s.pickDate()
                BoxSheetChip { text: root.s ? root.s.dateText : "" }
            }
            BoxSheetRow {
                objectName: "timeRow"
                width: parent.width
                glyph: BetterIcons.time
                title: qsTr("时间")
                onTap: root.s.pickTime()
                BoxSheetChip { text: root.s ? root.s.timeText : "" }
            }
        }
    }

    BetterCard {
        width: root.width
        height: secondGroup.height
        radius: 16
        Column {
            id: secondGroup
            width: parent.width
            BoxSheetRow {
                objectName: "pinRow"
                width: parent.width
                glyph: "\ue25a" // vertical_align_top
                title: qsTr("置顶")
                onTap: root.s.pinned = !root.s.pinned
                BetterSwitch {
                    value: !!root.s && root.s.pinned
                    onToggled: (v) => root.s.pinned = v
                }
            }
            BoxSheetRow {
                objectName: "colorRow"
                width: parent.width
                glyph: "\ue40a" // color_lens
                title: qsTr("颜色")
                onTap: root.s.pickColor()
                Rectangle {
                    width: 24
                    height: 24
                    radius: 6
                    color: root.s ? root.s.color : "transparent"
                }
            }
        }
    }
}
