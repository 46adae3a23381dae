import QtQuick
import Tarvo.Widget
import Tarvo.Route

// The period chips of a layout theme's screen: start the next period, skip
// the rest, note a thought; each takes no space while it is hidden.
Flickable {
    id: chips
    objectName: "periodChips"
    required property QtObject engine
    readonly property color tone: engine.focusColor
    width: Math.min(196, chipRow.width)
    height: chipRow.height
    contentWidth: chipRow.width
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    component Chip: Interact {
        id: chip
        property string glyph
        property string label
        width: visible ? chipBox.width : 0
        height: visible ? chipBox.height + 16 : 0
        Rectangle {
            id: chipBox
            width: chipContent.width + 16
            height: chipContent.height + 16
            radius: 12
            color: AppTheme.cardColor
            Row {
                id: chipContent
                anchors.centerIn: parent
                spacing: 4
                MaterialIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: chip.glyph
                    size: 16
                    color: chips.tone
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: chip.label
                    color: chips.tone
                    font.pixelSize: 14
                }
            }
        }
    }
    Row {
        id: chipRow
        Chip {
            objectName: "startNextChip"
            visible: chips.engine.showStartNext
            glyph: chips.engine.startNextIsWork ? "\ue425" : "\ue541"
            label: chips.engine.startNextIsWork ? qsTr("开始专注") : qsTr("开始休息")
            onTap: chips.engine.startNextPeriod()
        }
        Chip {
            objectName: "skipRestChip"
            visible: chips.engine.showSkipRest
            glyph: "\ue044"
            label: "跳过休息"
            onTap: chips.engine.skipRest()
        }
        Chip {
            objectName: "noteChip"
            visible: chips.engine.showNote
            glyph: "\ue3c9"
            label: "记录感想"
            onTap: chips.engine.recordNote()
        }
    }
}
