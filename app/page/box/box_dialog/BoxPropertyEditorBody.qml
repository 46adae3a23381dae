import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Box
// The property editor: the star and pin cards, then the todo's time and
// repeat rows, then colour and note with the item's uuid below them.
Column {
    id: root
    property int requestId: 0
    property BoxPropertyEditorState sheetState
    readonly property BoxPropertyEditorState s: sheetState
    spacing: 16

    Flickable {
        width: root.width
        height: toggles.height
        visible: !!root.s && (root.s.showStar || root.s.showSticky)
        contentWidth: toggles.width
        flickableDirection: Flickable.HorizontalFlick
        clip: true
        Row {
            id: toggles
            spacing: 12
            Repeater {
                model: root.s ? [
                    { key: "star", show: root.s.showStar, on: root.s.star, title: qsTr("星标"), glyph: root.s.star ? BetterIcons.starFill : BetterIcons.star },
                    { key: "sticky", show: root.s.showSticky, on: root.s.sticky, title: qsTr("置顶"), glyph: "\ue25a" }
                ] : []
                delegate: Interact {
                    id: toggleCard
                    required property var modelData
                    objectName: "toggle_" + modelData.key
                    visible: modelData.show
                    width: visible ? 104 : 0
                    height: 72
                    implicitWidth: width
                    implicitHeight: 72
                    focusable: true
                    focusRingRadius: 16
                    onTap: modelData.key === "star" ? root.s.toggleStar() : root.s.toggleSticky()
                    Rectangle {
                        width: toggleCard.width
                        height: toggleCard.height
                        radius: 16
                        color: toggleCard.modelData.on ? AppTheme.accent : AppTheme.cardColor
                        Column {
                            anchors.centerIn: parent
                            spacing: 4
                            MaterialIcon {
                                anchors.horizontalCenter: parent.horizontalCenter
                                glyph: toggleCard.modelData.glyph
                                size: 24
                                color: toggleCard.modelData.on ? "white" : AppTheme.iconColor
                            }
                            Label {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: toggleCard.modelData.title
                                color: toggleCard.modelData.on ? "white" : AppTheme.bodyTextColor
                                font.pixelSize: 13 * AppTheme.textScale
                            }
                        }
                    }
                }
            }
        }
    }

    BetterCard {
        width: root.width
        height: timeRows.height
        visible: !!root.s && (root.s.showTime || root.s.showRepeat)
        radius: 16
        Column {
            id: timeRows
            width: parent.width
            BoxSheetRow {
                objectName: "timeRow"
                width: parent.width
                visible: !!root.s && root.s.showTime
                glyph: BetterIcons.time
                title: qsTr("时间")
                onTap: root.s.editTime()
                BoxSheetChip { text: root.s ? root.s.timeText : "" }
            }
            BoxSheetRow {
                objectName: "repeatRow"
                width: parent.width
                visible: !!root.s && root.s.showRepeat
                glyph: BetterIcons.repeat
                title: qsTr("循环")
                onTap: root.s.editRepeat()
                BoxSheetChip { text: root.s ? root.s.repeatText : "" }
            }
        }
    }

    Column {
        width: root.width
        spacing: 8
        visible: !!root.s && (root.s.showColor || root.s.showNote)
        BetterCard {
            width: parent.width
            height: lastRows.height
            radius: 16
            Column {
                id: lastRows
                width: parent.width
                BoxSheetRow {
                    objectName: "colorRow"
                    width: parent.width
                    visible: !!root.s && root.s.showColor
                    glyph: "\ue40a" // palette
                    title: qsTr("颜色")
                    onTap: root.s.pickColor()
                    Interact {
                        objectName: "clearColor"
                        width: clearLabel.implicitWidth + 20
                        height: 26
                        focusable: true
                        onTap: root.s.clearColor()
                        Rectangle {
                            anchors.fill: parent
                            radius: height / 2
                            color: ColorHelper.withAlpha(AppTheme.onSurface, 0.08)
                        }
                        Label {
                            id: clearLabel
                            anchors.centerIn: parent
                            text: qsTr("清除")
                            color: AppTheme.bodyTextColor
                            font.pixelSize: 12 * AppTheme.textScale
                        }
                    }
                    Rectangle {
                        objectName: "colorSquare"
                        width: 24
                        height: 24
                        radius: 6
                        color: root.s ? root.s.color : "transparent"
                        border.width: 1
                        border.color: ColorHelper.withAlpha(AppTheme.onSurface, 0.15)
                    }
                }
                BoxSheetRow {
                    objectName: "noteRow"
                    width: parent.width
                    visible: !!root.s && root.s.showNote
                    glyph: "\ue26c" // notes
                    title: qsTr("备注")
                    onTap: root.s.editNote()
                }
            }
        }
        Label {
            objectName: "uuidLabel"
            width: parent.width
            leftPadding: 16
            text: root.s ? root.s.uuid : ""
            color: AppTheme.smallTextColor
            font.pixelSize: 12 * AppTheme.textScale
            elide: Text.ElideRight
            TapHandler { onTapped: BetterTextFieldHelper.copyText(root.s.uuid) }
        }
    }
}
