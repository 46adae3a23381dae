import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.BoxEditors
// The card that floats above the todo editor: the suggestion found in the
// typed text, then the four quadrant chips.
Item {
    id: root
    objectName: "todoQuadrantCard"
    property TodoEditorState sheetState
    readonly property TodoEditorState s: sheetState
    width: parent ? parent.width : 360
    height: card.height + 8 // a gap above the sheet

    BetterCard {
        id: card
        width: root.width
        height: column.height + 16
        radius: 16

        Column {
            id: column
            x: 8
            y: 8
            width: root.width - 16
            spacing: 6

            Interact {
                objectName: "suggestionChip"
                width: column.width
                height: visible ? 32 : 0
                visible: !!root.s && root.s.hasSuggestion
                focusable: true
                focusRingRadius: 8
                onTap: root.s.applySuggestion()
                Row {
                    x: 6
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6
                    opacity: 0.6
                    MaterialIcon { anchors.verticalCenter: parent.verticalCenter; glyph: "\ue0f0"; size: 18; color: AppTheme.bodyTextColor } // lightbulb
                    Label { anchors.verticalCenter: parent.verticalCenter; text: qsTr("推荐"); color: AppTheme.bodyTextColor; font.pixelSize: 13 * AppTheme.textScale }
                }
                Rectangle {
                    x: 70
                    anchors.verticalCenter: parent.verticalCenter
                    width: suggestionLabel.implicitWidth + 16
                    height: 26
                    radius: 13
                    color: ColorHelper.withAlpha(AppTheme.accent, 0.12)
                    Label {
                        id: suggestionLabel
                        anchors.centerIn: parent
                        text: root.s ? root.s.suggestionText + " → " + root.s.suggestionDateText : ""
                        color: AppTheme.accent
                        font.pixelSize: 13 * AppTheme.textScale
                    }
                }
            }

            Row {
                width: column.width
                spacing: 6
                Repeater {
                    model: root.s ? root.s.quadrants : []
                    delegate: Interact {
                        id: chip
                        required property var modelData
                        required property int index
                        objectName: "quadrant" + index
                        readonly property bool selected: !!root.s && root.s.quadrant === index
                        width: (column.width - 18) / 4
                        height: 62
                        focusable: true
                        focusRingRadius: 10
                        Accessible.name: modelData.text
                        onTap: root.s.tapQuadrant(index)
                        Rectangle {
                            width: chip.width
                            height: chip.height
                            radius: 10
                            color: ColorHelper.withAlpha(chip.modelData.color, chip.selected ? 0.1 : 0)
                            Behavior on color { ColorAnimation { duration: 300 } }
                        }
                        Column {
                            width: chip.width - 8
                            x: 4
                            y: 6
                            spacing: 3
                            Rectangle {
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: 20
                                height: 20
                                radius: 10
                                color: chip.modelData.color
                                Label {
                                    anchors.centerIn: parent
                                    text: chip.modelData.numeral
                                    color: "white"
                                    font.pixelSize: 11
                                    font.bold: true
                                }
                            }
                            Label {
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                text: chip.modelData.text
                                color: chip.modelData.color
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                fontSizeMode: Text.HorizontalFit
                                minimumPixelSize: 8
                                font.pixelSize: 12 * AppTheme.textScale
                            }
                        }
                    }
                }
            }
        }
    }
}
