import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Box
// The date-time picker: the "精准到时间" switch (when times are allowed),
// then one row per value with its date (and time) in a chip.
Column {
    id: root
    property int requestId: 0
    property SelectDateTimeState sheetState
    spacing: 16

    BetterCard {
        width: root.width
        height: 56
        radius: 16
        visible: !!root.sheetState && root.sheetState.allowTime
        BoxSheetRow {
            objectName: "preciseRow"
            anchors.fill: parent
            glyph: BetterIcons.time
            title: qsTr("精准到时间")
            onTap: root.sheetState.precise = !root.sheetState.precise
            BetterSwitch {
                value: root.sheetState ? root.sheetState.precise : false
                onToggled: v => root.sheetState.precise = v
            }
        }
    }
    BetterCard {
        width: root.width
        height: rows.height
        radius: 16
        Column {
            id: rows
            width: parent.width
            Repeater {
                model: root.sheetState ? root.sheetState.rows : []
                delegate: BoxSheetRow {
                    required property var modelData
                    required property int index
                    objectName: "dateRow_" + index
                    width: rows.width
                    glyph: "\uebcc" // calendar_month
                    title: modelData.title
                    onTap: root.sheetState.pickRow(index)
                    BoxSheetChip { text: modelData.text }
                }
            }
        }
    }
}
