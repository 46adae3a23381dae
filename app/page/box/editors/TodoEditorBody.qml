import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Box
import Tarvo.BoxEditors
// The todo editor's sheet: status box, text and star; the steps; the note;
// the chips and the buttons of the bottom row. Enter in the text saves and
// closes; Escape closes (and saves a text that is not blank).
Column {
    id: root
    objectName: "todoEditorBody"
    property int requestId: 0
    property TodoEditorState sheetState
    readonly property TodoEditorState s: sheetState
    spacing: 8

    Keys.onEscapePressed: if (root.s) root.s.dismiss()

    // Status box, text, star.
    Item {
        width: root.width
        height: 44
        Interact {
            id: statusBox
            objectName: "statusBox"
            x: 4
            width: 32
            height: 32
            anchors.verticalCenter: parent.verticalCenter
            focusable: true
            focusRingRadius: 16
            Accessible.name: qsTr("完成")
            onTap: root.s.toggleDone()
            BoxCheckMark {
                anchors.centerIn: parent
                size: 22
                checked: !!root.s && root.s.done
            }
        }
        TextField {
            id: contentField
            objectName: "contentField"
            x: statusBox.x + statusBox.width + 8
            width: star.x - x - 8
            anchors.verticalCenter: parent.verticalCenter
            placeholderText: qsTr("添加待办")
            text: root.s ? root.s.content : ""
            font.pixelSize: 17 * AppTheme.textScale
            color: AppTheme.bodyTextColor
            background: Item {}
            focus: true
            onTextEdited: root.s.content = text
            onAccepted: root.s.submit()
            Keys.onEscapePressed: root.s.dismiss()
            Component.onCompleted: forceActiveFocus()
        }
        EditorIconButton {
            id: star
            objectName: "starButton"
            x: parent.width - width
            anchors.verticalCenter: parent.verticalCenter
            glyph: root.s && root.s.star ? BetterIcons.starFill : BetterIcons.star
            glyphColor: root.s && root.s.star ? "#FFC107" : "#9E9E9E"
            tip: qsTr("星标")
            onTap: root.s.toggleStar()
        }
    }

    // Steps.
    Column {
        objectName: "steps"
        width: root.width
        visible: !!root.s && root.s.stepsShown
        Repeater {
            model: root.s ? root.s.steps : []
            delegate: Item {
                id: stepRow
                required property var modelData
                required property int index
                width: root.width
                height: 38
                Interact {
                    id: stepBox
                    x: 10
                    width: 24
                    height: 24
                    anchors.verticalCenter: parent.verticalCenter
                    focusable: true
                    focusRingRadius: 12
                    Accessible.name: qsTr("完成")
                    onTap: root.s.toggleStep(stepRow.index)
                    BoxCheckMark {
                        anchors.centerIn: parent
                        size: 18
                        checked: stepRow.modelData.done
                    }
                }
                TextField {
                    objectName: "stepField" + stepRow.index
                    x: stepBox.x + stepBox.width + 12
                    width: removeStep.x - x - 4
                    anchors.verticalCenter: parent.verticalCenter
                    placeholderText: qsTr("步骤内容")
                    text: stepRow.modelData.content
                    font.pixelSize: 15 * AppTheme.textScale
                    color: AppTheme.bodyTextColor
                    background: Item {}
                    onTextEdited: root.s.setStepContent(stepRow.index, text)
                    Keys.onEscapePressed: root.s.dismiss()
                }
                EditorIconButton {
                    id: removeStep
                    x: parent.width - width
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: "\ue5cd" // close
                    tip: qsTr("删除步骤")
                    onTap: root.s.removeStep(stepRow.index)
                }
            }
        }
        Interact {
            objectName: "addStepRow"
            width: root.width
            height: 36
            focusable: true
            onTap: root.s.addStep()
            Row {
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 14
                MaterialIcon { glyph: BetterIcons.add; size: 20; color: AppTheme.accent }
                Label { text: qsTr("添加步骤"); color: AppTheme.accent; font.pixelSize: 15 * AppTheme.textScale }
            }
        }
    }

    // Note.
    Row {
        width: root.width
        visible: !!root.s && root.s.noteShown
        spacing: 8
        MaterialIcon {
            y: 10
            glyph: "\ue26c" // notes
            size: 20
            color: AppTheme.iconColor
        }
        ScrollView {
            width: root.width - 28
            height: Math.min(Math.max(noteArea.implicitHeight, 3 * 22 + 16), 6 * 22 + 16)
            TextArea {
                id: noteArea
                objectName: "noteField"
                placeholderText: qsTr("备注")
                text: root.s ? root.s.note : ""
                wrapMode: TextEdit.Wrap
                font.pixelSize: 15 * AppTheme.textScale
                color: AppTheme.bodyTextColor
                background: Rectangle {
                    radius: 8
                    color: ColorHelper.withAlpha(AppTheme.onSurface, 0.04)
                }
                onTextChanged: if (root.s && activeFocus) root.s.note = text
                Keys.onEscapePressed: root.s.dismiss()
            }
        }
    }
    Connections {
        target: root.s
        function onFocusNoteRequested() { noteArea.forceActiveFocus() }
    }

    // Chips and buttons.
    Item {
        width: root.width
        height: 40
        Flickable {
            id: chipsFlick
            width: divider.x - 8
            height: parent.height
            contentWidth: chips.width
            flickableDirection: Flickable.HorizontalFlick
            clip: true
            Row {
                id: chips
                height: parent.height
                spacing: 8
                EditorChip {
                    id: dueChip
                    objectName: "dueChip"
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: "\ue935" // event
                    text: root.s ? root.s.dueText : ""
                    active: !!root.s && root.s.dueSet
                    tip: qsTr("设置截止日期")
                    onTap: root.s.openDueMenu(dueChip.mapToItem(null, 0, 0, dueChip.width, dueChip.height))
                }
                EditorChip {
                    objectName: "reminderChip"
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: BetterIcons.notification
                    text: root.s ? root.s.reminderText : ""
                    active: !!root.s && root.s.reminderSet
                    tip: qsTr("提醒")
                    onTap: root.s.tapReminder()
                }
                EditorChip {
                    id: repeatChip
                    objectName: "repeatChip"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !!root.s && root.s.showRepeatChip
                    glyph: BetterIcons.repeat
                    active: !!root.s && root.s.repeatSet
                    tip: qsTr("设置循环")
                    onTap: root.s.openRepeatMenu(repeatChip.mapToItem(null, 0, 0, repeatChip.width, repeatChip.height))
                }
            }
        }
        Rectangle {
            id: divider
            x: buttons.x - 8
            width: 1
            height: 18
            anchors.verticalCenter: parent.verticalCenter
            color: ColorHelper.withAlpha(AppTheme.onSurface, 0.15)
        }
        Row {
            id: buttons
            x: parent.width - width
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            EditorIconButton {
                objectName: "stepsToggle"
                glyph: "\uf075" // task_alt
                tip: qsTr("步骤")
                onTap: root.s.toggleSteps()
            }
            EditorIconButton {
                objectName: "noteToggle"
                glyph: "\ue26c" // notes
                tip: qsTr("备注")
                onTap: root.s.toggleNote()
            }
            EditorIconButton {
                objectName: "planButton"
                visible: !!root.s && root.s.showPlanButton
                glyph: BetterIcons.repeat
                glyphColor: AppTheme.accent
                tip: qsTr("打开计划任务")
                onTap: root.s.openPlanItem()
            }
            EditorIconButton {
                objectName: "moreButton"
                glyph: BetterIcons.more
                tip: qsTr("更多")
                onTap: root.s.editProperties()
            }
        }
    }
}
