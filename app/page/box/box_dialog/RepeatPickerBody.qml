import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Box
// The repeat picker: one row and switch per option; several may be on.
BetterCard {
    id: root
    property int requestId: 0
    property RepeatPickerState sheetState
    width: parent ? parent.width : 360
    height: rows.height
    radius: 16
    Column {
        id: rows
        width: parent.width
        Repeater {
            model: root.sheetState ? root.sheetState.options : []
            delegate: BoxSheetRow {
                required property var modelData
                required property int index
                objectName: "repeatOption_" + index
                width: rows.width
                glyph: BetterIcons.repeat
                title: modelData.name
                onTap: root.sheetState.toggle(index)
                BetterSwitch {
                    value: modelData.on
                    onToggled: root.sheetState.toggle(index)
                }
            }
        }
    }
}
