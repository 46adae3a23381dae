import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Box
// The manual focus record: the focus-mode choice, name, colour and day,
// then the 24-hour ring with the start, end and length in its centre.
Column {
    id: root
    property int requestId: 0
    property FocusRecordSheetState sheetState
    readonly property FocusRecordSheetState s: sheetState
    spacing: 16

    BetterCard {
        width: root.width
        height: 56
        radius: 16
        BoxSheetRow {
            objectName: "chooseFocusMode"
            anchors.fill: parent
            glyph: "\ue3b4" // center_focus_strong
            title: qsTr("从已有的专注模式选择")
            onTap: root.s.chooseFocusMode()
        }
    }
    BetterCard {
        width: root.width
        height: nameRows.height
        radius: 16
        Column {
            id: nameRows
            width: parent.width
            BoxSheetRow {
                objectName: "nameRow"
                width: parent.width
                glyph: "\ue262" // text_fields
                title: qsTr("名称")
                onTap: root.s.editName()
                BoxSheetChip { text: root.s ? root.s.nameText : "" }
            }
            BoxSheetRow {
                objectName: "colorRow"
                width: parent.width
                glyph: "\ue40a" // palette
                title: qsTr("主题色")
                onTap: root.s.pickColor()
                Rectangle { width: 24; height: 24; radius: 6; color: root.s ? root.s.color : "transparent" }
            }
        }
    }
    BetterCard {
        width: root.width
        height: 56
        radius: 16
        BoxSheetRow {
            objectName: "dateRow"
            anchors.fill: parent
            glyph: "\ue916" // date_range
            title: qsTr("日期")
            onTap: root.s.pickDate()
            BoxSheetChip { text: root.s ? root.s.dateText : "" }
        }
    }
    BetterCard {
        width: root.width
        height: Math.min(root.width, 360)
        radius: 16
        TimeRangeRing {
            id: ring
            objectName: "timeRing"
            anchors.centerIn: parent
            width: parent.height - 24
            height: width
            startMinute: root.s ? root.s.startMinute : 0
            endMinute: root.s ? root.s.endMinute : 0
            color: root.s ? root.s.color : AppTheme.accent
            onMoved: (start, end) => root.s.setRing(start, end)
        }
        Column {
            anchors.centerIn: parent
            spacing: 6
            Label {
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("开始时间")
                opacity: 0.6
                color: AppTheme.bodyTextColor
                font.pixelSize: 12 * AppTheme.textScale
            }
            Interact {
                objectName: "startChip"
                anchors.horizontalCenter: parent.horizontalCenter
                width: startChip.implicitWidth; height: startChip.implicitHeight
                focusable: true
                onTap: root.s.pickStart()
                BoxSheetChip { id: startChip; text: root.s ? root.s.startText : "" }
            }
            Label {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "～"
                color: AppTheme.bodyTextColor
            }
            Label {
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("结束时间")
                opacity: 0.6
                color: AppTheme.bodyTextColor
                font.pixelSize: 12 * AppTheme.textScale
            }
            Interact {
                objectName: "endChip"
                anchors.horizontalCenter: parent.horizontalCenter
                width: endChip.implicitWidth; height: endChip.implicitHeight
                focusable: true
                onTap: root.s.pickEnd()
                BoxSheetChip { id: endChip; text: root.s ? root.s.endText : "" }
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 6
                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("共")
                    color: AppTheme.bodyTextColor
                }
                Interact {
                    objectName: "lengthChip"
                    width: lengthChip.implicitWidth; height: lengthChip.implicitHeight
                    focusable: true
                    onTap: root.s.editLength()
                    BoxSheetChip { id: lengthChip; text: (root.s ? root.s.length : 0) + qsTr("分钟") }
                }
            }
        }
    }
}
