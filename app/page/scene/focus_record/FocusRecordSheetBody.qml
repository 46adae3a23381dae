import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Box
import Tarvo.FocusRecord
// The focus-record sheet: the name chip, the summary card (total, period
// tags, the timeline bar and its first and last times), one row per
// timeline entry, the link to the mode's records and the done todos.
Column {
    id: root
    property FocusRecordViewState sheetState
    property int requestId: 0
    spacing: 16

    // The name: a tap renames the record.
    Interact {
        id: nameChip
        objectName: "recordName"
        focusable: true
        width: Math.min(root.width, nameText.implicitWidth + 24)
        height: 32
        onTap: root.sheetState.rename()
        ToolTip.visible: hovered
        ToolTip.text: qsTr("编辑名称")
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: ColorHelper.withAlpha(root.sheetState ? root.sheetState.color : AppTheme.accent, 0.12)
        }
        Text {
            id: nameText
            anchors.centerIn: parent
            width: Math.min(implicitWidth, root.width - 24)
            text: root.sheetState ? root.sheetState.name : ""
            color: root.sheetState ? root.sheetState.color : AppTheme.accent
            font.pixelSize: 16 * AppTheme.textScale
            font.bold: true
            elide: Text.ElideRight
        }
    }

    Rectangle {
        width: root.width
        height: summary.height + 32
        radius: 16
        color: AppTheme.cardColor
        Column {
            id: summary
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 10
            Text {
                text: qsTr("共专注")
                color: ColorHelper.withAlpha(AppTheme.bodyTextColor, 0.5)
                font.pixelSize: 13 * AppTheme.textScale
            }
            Item {
                width: parent.width
                height: Math.max(total.implicitHeight, tagChip.height)
                Text {
                    id: total
                    objectName: "totalText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.sheetState ? root.sheetState.totalText : ""
                    color: root.sheetState ? root.sheetState.color : AppTheme.accent
                    font.pixelSize: 32 * AppTheme.textScale
                    font.bold: true
                }
                Interact {
                    id: tagChip
                    objectName: "periodTagChip"
                    focusable: true
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: chipRow.implicitWidth + 20
                    height: 30
                    onTap: root.sheetState.openPeriodTags()
                    Rectangle {
                        anchors.fill: parent
                        radius: height / 2
                        color: ColorHelper.withAlpha(AppTheme.bodyTextColor, 0.06)
                    }
                    Row {
                        id: chipRow
                        anchors.centerIn: parent
                        spacing: 4
                        MaterialIcon { glyph: "\ue892"; size: 16; color: AppTheme.bodyTextColor; anchors.verticalCenter: parent.verticalCenter }
                        Text {
                            text: qsTr("时间段标签")
                            color: AppTheme.bodyTextColor
                            font.pixelSize: 13 * AppTheme.textScale
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
            }
            PeriodTagStrip {
                objectName: "tagStrip"
                visible: root.sheetState && root.sheetState.tags.length > 0
                width: parent.width
                tags: root.sheetState ? root.sheetState.tags : []
                onTagTapped: root.sheetState.openPeriodTags()
            }
            FocusProcessBar {
                id: bar
                objectName: "processBar"
                width: parent.width
                blocks: root.sheetState ? root.sheetState.entries : []
                color: root.sheetState ? root.sheetState.color : AppTheme.accent
                onBlockTapped: (index, anchor) => root.sheetState.openSegmentMenu(index, anchor)
            }
            Item {
                width: parent.width
                height: startLabel.implicitHeight
                Text {
                    id: startLabel
                    text: root.sheetState ? root.sheetState.startText : ""
                    color: ColorHelper.withAlpha(AppTheme.bodyTextColor, 0.4)
                    font.pixelSize: 11 * AppTheme.textScale
                }
                Text {
                    anchors.right: parent.right
                    text: root.sheetState ? root.sheetState.endText : ""
                    color: ColorHelper.withAlpha(AppTheme.bodyTextColor, 0.4)
                    font.pixelSize: 11 * AppTheme.textScale
                }
            }
        }
    }

    // One row per timeline entry.
    Rectangle {
        width: root.width
        height: rows.height
        radius: 16
        color: AppTheme.cardColor
        Column {
            id: rows
            width: parent.width
            Repeater {
                model: root.sheetState ? root.sheetState.entries : []
                delegate: FocusRecordRow {
                    required property var modelData
                    required property int index
                    width: rows.width
                    glyph: modelData.icon
                    title: modelData.title
                    subtitle: modelData.note
                    chip: modelData.clock
                    onTap: root.sheetState.openSegmentMenu(index, bar.blockRect(index))
                }
            }
        }
    }

    Rectangle {
        visible: root.sheetState && root.sheetState.hasModeLink
        width: root.width
        height: 52
        radius: 16
        color: AppTheme.cardColor
        FocusRecordRow {
            objectName: "modeRecordsRow"
            width: parent.width
            glyph: "\ue8ef"
            title: qsTr("查看该专注模式更多记录")
            onTap: root.sheetState.openModeRecords()
        }
    }

    Repeater {
        model: root.sheetState ? root.sheetState.doneTodos : []
        delegate: BoxItemCardSlot {
            required property var modelData
            width: root.width
            boxData: modelData
            allowInteract: true
        }
    }
}
