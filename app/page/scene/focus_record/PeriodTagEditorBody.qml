import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.FocusRecord
// The period-tag editor: the overview (overlap warning, the tags over the
// timeline bar) and the card of the current tag (its minutes, the range
// slider over the record, its times, name, note, colour and delete).
Column {
    id: root
    property PeriodTagEditorState sheetState
    property int requestId: 0
    readonly property var tag: sheetState ? sheetState.currentTag : ({})
    readonly property bool hasTag: sheetState && sheetState.tags.length > 0
    readonly property color tagColor: hasTag ? tag.color : AppTheme.accent
    spacing: 16

    Rectangle {
        width: root.width
        height: overview.height + 32
        radius: 16
        color: AppTheme.cardColor
        Column {
            id: overview
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 10
            Row {
                objectName: "overlapWarning"
                visible: root.sheetState && root.sheetState.warning
                spacing: 6
                opacity: 0.6
                MaterialIcon { glyph: "\ue002"; size: 16; color: AppTheme.bodyTextColor; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    text: qsTr("存在重叠时间段，请避免标签时间段重叠")
                    color: AppTheme.bodyTextColor
                    font.pixelSize: 12 * AppTheme.textScale
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            PeriodTagStrip {
                width: parent.width
                tags: root.sheetState ? root.sheetState.placements : []
                onTagTapped: (index) => root.sheetState.select(index)
            }
            FocusProcessBar {
                width: parent.width
                interactive: false
                blocks: root.sheetState ? root.sheetState.barBlocks : []
            }
        }
    }

    Rectangle {
        width: root.width
        height: editor.height + 32
        radius: 16
        color: AppTheme.cardColor
        Column {
            id: editor
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 12
            BetterSegmentedControl {
                objectName: "tagModeSwitch"
                anchors.horizontalCenter: parent.horizontalCenter
                options: [{ value: 0, text: qsTr("编辑") }, { value: 1, text: qsTr("添加") }]
                value: 0
                onSelected: (option) => { if (option === 1 || (option && option.value === 1)) root.sheetState.add() }
            }
            Text {
                visible: root.hasTag
                text: root.hasTag ? root.tag.minutesText : ""
                color: root.tagColor
                font.pixelSize: 15 * AppTheme.textScale
                font.bold: true
            }
            RangeSlider {
                id: slider
                objectName: "tagSlider"
                visible: root.hasTag
                width: parent.width
                from: root.sheetState ? root.sheetState.spanStart : 0
                to: root.sheetState ? Math.max(root.sheetState.spanEnd, root.sheetState.spanStart + 1) : 1
                first.value: root.hasTag ? root.tag.sliderStart : 0
                second.value: root.hasTag ? root.tag.sliderEnd : 0
                first.onPressedChanged: first.pressed ? root.sheetState.beginDrag() : root.sheetState.endDrag()
                second.onPressedChanged: second.pressed ? root.sheetState.beginDrag() : root.sheetState.endDrag()
                first.onMoved: root.sheetState.moveCurrent(first.value, second.value)
                second.onMoved: root.sheetState.moveCurrent(first.value, second.value)
                background: Rectangle {
                    x: slider.leftPadding
                    y: slider.topPadding + slider.availableHeight / 2 - height / 2
                    width: slider.availableWidth
                    height: 6
                    radius: 3
                    color: ColorHelper.withAlpha(root.tagColor, 0.1)
                    Rectangle {
                        x: slider.first.visualPosition * parent.width
                        width: slider.second.visualPosition * parent.width - x
                        height: parent.height
                        radius: 3
                        color: root.tagColor
                    }
                }
                first.handle: Rectangle {
                    x: slider.leftPadding + slider.first.visualPosition * (slider.availableWidth - width)
                    y: slider.topPadding + slider.availableHeight / 2 - height / 2
                    width: 18; height: 18; radius: 9
                    color: "white"
                    border.color: root.tagColor
                    border.width: 2
                }
                second.handle: Rectangle {
                    x: slider.leftPadding + slider.second.visualPosition * (slider.availableWidth - width)
                    y: slider.topPadding + slider.availableHeight / 2 - height / 2
                    width: 18; height: 18; radius: 9
                    color: "white"
                    border.color: root.tagColor
                    border.width: 2
                }
            }
            Item {
                visible: root.hasTag
                width: parent.width
                height: 24
                Repeater {
                    model: 2
                    delegate: Rectangle {
                        required property int index
                        anchors.right: index === 1 ? parent.right : undefined
                        width: timeText.implicitWidth + 16
                        height: 24
                        radius: 12
                        color: root.sheetState && root.sheetState.dragging ? root.tagColor
                                                                           : ColorHelper.withAlpha(AppTheme.bodyTextColor, 0.06)
                        Behavior on color { ColorAnimation { duration: 300 } }
                        Text {
                            id: timeText
                            anchors.centerIn: parent
                            text: root.hasTag ? (index === 0 ? root.tag.startText : root.tag.endText) : ""
                            color: root.sheetState && root.sheetState.dragging ? "white" : AppTheme.bodyTextColor
                            font.pixelSize: 12 * AppTheme.textScale
                        }
                    }
                }
            }
            Rectangle {
                visible: root.hasTag
                width: parent.width
                height: tagRows.height
                radius: 12
                color: ColorHelper.withAlpha(AppTheme.bodyTextColor, 0.03)
                Column {
                    id: tagRows
                    width: parent.width
                    FocusRecordRow {
                        objectName: "tagNameRow"
                        width: parent.width
                        glyph: "\ue264"
                        title: qsTr("名称")
                        chip: root.hasTag ? root.tag.name : ""
                        onTap: root.sheetState.editName()
                    }
                    FocusRecordRow {
                        objectName: "tagNoteRow"
                        width: parent.width
                        glyph: "\ue3c9"
                        title: qsTr("备注")
                        chip: root.hasTag ? root.tag.note : ""
                        onTap: root.sheetState.editNote()
                    }
                    FocusRecordRow {
                        objectName: "tagColorRow"
                        width: parent.width
                        glyph: "\ue40a"
                        title: qsTr("颜色")
                        showSwatch: true
                        swatch: root.tagColor
                        onTap: root.sheetState.editColor()
                    }
                }
            }
            Rectangle {
                visible: root.hasTag
                width: parent.width
                height: 52
                radius: 12
                color: ColorHelper.withAlpha(AppTheme.bodyTextColor, 0.03)
                FocusRecordRow {
                    objectName: "tagDeleteRow"
                    width: parent.width
                    glyph: "\ue872"
                    title: qsTr("删除")
                    tint: "#F44336"
                    onTap: root.sheetState.deleteCurrent()
                }
            }
        }
    }
}
