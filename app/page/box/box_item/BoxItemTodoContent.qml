import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Box
// The todo's content in the full or the compact (mini) layout: check box,
// text, note, date tag, postpone chip, sticky mark and star, and the steps
// with their counter. Every control works whatever the card's allowInteract.
// The parts most todos do not show (note, repeat mark, postpone chip, sticky
// mark, steps) are made only while shown: a list that builds many entries
// at once does not pay for them.
Item {
    id: root
    property BoxItemCard card
    property var content: ({})
    readonly property bool mini: content.mini ?? false
    readonly property bool done: content.done ?? false
    readonly property color accent: root.card ? root.card.itemColor : AppTheme.accent
    readonly property color strikeColor: ColorHelper.blend(accent, AppTheme.cardColor, 0.4)

    implicitHeight: layout.implicitHeight
    implicitWidth: layout.implicitWidth

    function toneColor(tone) {
        switch (tone) {
        case "accent": return AppTheme.accent
        case "filled": return "white"
        case "red": return "#F44336"
        default: return AppTheme.onSurface
        }
    }

    Column {
        id: layout
        width: parent.width
        spacing: 4

        Item {
            id: head
            width: parent.width
            implicitHeight: Math.max(check.height + 8, textColumn.implicitHeight + (root.mini ? 0 : 8),
                                     marks.implicitHeight + (root.mini ? 0 : 8))

            // The check box's tap area, the whole height of the row: 12 px
            // of margin before the box (none without padding).
            MouseArea {
                id: checkArea
                objectName: "todoCheck"
                width: (root.content.checkMargin ?? 12) + check.width + 12
                height: parent.height
                cursorShape: Qt.PointingHandCursor
                onClicked: root.card.toggleTodo()
                BoxCheckMark {
                    id: check
                    x: root.content.checkMargin ?? 12
                    y: root.mini ? (parent.height - height) / 2 : 4
                    size: root.content.checkSize ?? 18
                    checked: root.done
                    fillColor: root.accent
                    borderWidth: root.content.checkBorderWidth ?? 2
                    borderColor: root.card && root.card.hasItemColor ? root.card.itemColor
                                                                     : ColorHelper.withAlpha(AppTheme.onSurface, 0.2)
                    tickSize: root.mini ? 10 : 13
                }
            }

            Column {
                id: textColumn
                x: root.mini ? checkArea.width : 44
                width: parent.width - x - marks.width - 8
                anchors.verticalCenter: root.mini ? parent.verticalCenter : undefined
                y: root.mini ? 0 : 4
                spacing: 4

                Item {
                    width: parent.width
                    implicitHeight: todoText.implicitHeight
                    BetterText {
                        id: todoText
                        objectName: "todoText"
                        width: parent.width
                        text: root.content.text ?? ""
                        maxLines: 3
                        color: root.done ? ColorHelper.withAlpha(AppTheme.onSurface, 0.4) : AppTheme.onSurface
                        font.family: AppTheme.fontFamily
                        font.pixelSize: (root.content.textSize ?? 16) * AppTheme.textScale
                    }
                    // The strike line over a done todo's first line.
                    Rectangle {
                        objectName: "strikeLine"
                        visible: root.done
                        y: Math.min(todoText.implicitHeight, todoText.font.pixelSize * 1.4) / 2
                        width: Math.min(parent.width, todoText.implicitWidth)
                        height: 2
                        color: root.strikeColor
                    }
                }
                Loader {
                    active: (root.content.note ?? "") !== ""
                    visible: active
                    width: parent.width
                    sourceComponent: BetterText {
                        objectName: "todoNote"
                        text: root.content.note ?? ""
                        maxLines: 3
                        color: ColorHelper.withAlpha(AppTheme.onSurface, root.content.noteOpacity ?? 0.4)
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 14 * AppTheme.textScale
                    }
                }
                Row {
                    id: tagLine
                    visible: root.content.showTagLine ?? false
                    spacing: 4
                    Rectangle {
                        visible: (root.content.tagText ?? "") !== ""
                        objectName: "dateTag"
                        readonly property bool filled: root.content.tagTone === "filled"
                        color: filled ? AppTheme.accent : "transparent"
                        radius: 4
                        opacity: root.content.tagOpacity ?? 1
                        implicitWidth: tagRow.implicitWidth + (filled ? 12 : 0)
                        implicitHeight: tagRow.implicitHeight + (filled ? 8 : 0)
                        Row {
                            id: tagRow
                            anchors.centerIn: parent
                            spacing: 3
                            MaterialIcon {
                                glyph: BetterIcons.time
                                size: 10
                                color: root.toneColor(root.content.tagTone)
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            Text {
                                textFormat: Text.PlainText
                                text: root.content.tagText ?? ""
                                color: root.toneColor(root.content.tagTone)
                                font.family: AppTheme.fontFamily
                                font.pixelSize: 12 * AppTheme.textScale
                            }
                        }
                    }
                    Loader {
                        active: root.content.showRepeatMark ?? false
                        visible: active
                        anchors.verticalCenter: parent.verticalCenter
                        sourceComponent: MaterialIcon {
                            objectName: "todoRepeatMark"
                            glyph: BetterIcons.repeat
                            size: 10
                            opacity: 0.3
                            color: AppTheme.onSurface
                        }
                    }
                }
                // Postpones an overdue todo to today.
                Loader {
                    active: root.content.showPostpone ?? false
                    visible: active
                    sourceComponent: Rectangle {
                        objectName: "postponeChip"
                        radius: height / 2
                        color: ColorHelper.withAlpha("#F44336", 0.1)
                        implicitWidth: postponeText.implicitWidth + 16
                        implicitHeight: postponeText.implicitHeight + 4
                        Text {
                            id: postponeText
                            anchors.centerIn: parent
                            text: qsTr("顺延")
                            color: "#F44336"
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 12 * AppTheme.textScale
                        }
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: root.card.postpone()
                        }
                    }
                }
            }

            Row {
                id: marks
                anchors.right: parent.right
                anchors.rightMargin: 12
                y: root.mini ? (parent.height - height) / 2 : 4
                spacing: 4
                Loader {
                    active: root.content.sticky ?? false
                    visible: active
                    sourceComponent: MaterialIcon {
                        objectName: "todoSticky"
                        glyph: "\ue25a"
                        size: 22
                        color: ColorHelper.withAlpha("#607D8B", 0.4)
                        MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: root.card.toggleSticky() }
                    }
                }
                MaterialIcon {
                    objectName: "todoStar"
                    visible: root.content.showStar ?? true
                    glyph: root.content.starred ? BetterIcons.starFill : BetterIcons.star
                    size: root.content.starSize ?? 18
                    color: root.content.starred ? "#FFC107" : ColorHelper.withAlpha("#9E9E9E", 0.2)
                    anchors.verticalCenter: parent.verticalCenter
                    MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: root.card.toggleStar() }
                }
            }
        }

        // Steps with their counter and progress bar.
        Loader {
            active: (root.content.stepsTotal ?? 0) > 0
            visible: active
            x: root.mini ? 12 : 44
            width: parent.width - x - 12
            sourceComponent: Column {
                objectName: "todoSteps"
                spacing: 2
                MaterialIcon {
                    visible: !root.mini
                    glyph: "\ue5da"
                    size: 14
                    rotation: 180
                    opacity: 0.4
                    color: AppTheme.onSurface
                }
                Rectangle {
                    visible: root.mini
                    width: parent.width
                    height: 1
                    color: ColorHelper.withAlpha(AppTheme.onSurface, 0.05)
                }
                Repeater {
                    model: root.content.steps ?? []
                    delegate: MouseArea {
                        required property var modelData
                        required property int index
                        objectName: "todoStep"
                        width: parent ? parent.width : 0
                        height: stepRow.implicitHeight + 4
                        cursorShape: Qt.PointingHandCursor
                        onClicked: root.card.toggleStep(index)
                        Row {
                            id: stepRow
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 8
                            BoxCheckMark {
                                anchors.verticalCenter: parent.verticalCenter
                                size: 16
                                tickSize: 10
                                checked: modelData.done
                                borderWidth: 1
                                borderColor: ColorHelper.withAlpha("#607D8B", 0.2)
                            }
                            Text {
                                width: stepRow.parent.width - 24
                                textFormat: Text.PlainText
                                text: modelData.content
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                color: modelData.done ? ColorHelper.withAlpha(AppTheme.onSurface, 0.4) : AppTheme.onSurface
                                font.strikeout: modelData.done
                                font.family: AppTheme.fontFamily
                                font.pixelSize: 14 * AppTheme.textScale
                            }
                        }
                    }
                }
                Row {
                    anchors.right: parent.right
                    spacing: 6
                    Text {
                        objectName: "stepCounter"
                        textFormat: Text.PlainText
                        text: (root.content.stepsDone ?? 0) + " / " + (root.content.stepsTotal ?? 0)
                        opacity: 0.4
                        color: AppTheme.onSurface
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 10 * AppTheme.textScale
                    }
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 24
                        height: 4
                        radius: 2
                        color: ColorHelper.withAlpha(AppTheme.onSurface, 0.05)
                        Rectangle {
                            height: parent.height
                            radius: 2
                            width: parent.width * ((root.content.stepsTotal ?? 0) > 0 ? root.content.stepsDone / root.content.stepsTotal : 0)
                            color: root.accent
                        }
                    }
                }
            }
        }
    }
}
