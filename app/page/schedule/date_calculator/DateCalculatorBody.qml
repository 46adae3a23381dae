import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Box
import Tarvo.Schedule
// The date calculator's sheets: the chooser's two rows, or the two inputs
// of "加减天数" and "日期间隔" with their values in chips.
Column {
    id: root
    objectName: "dateCalculatorBody"
    property int requestId: 0
    property DateCalculatorSheet sheetState
    readonly property string mode: sheetState ? sheetState.mode : ""
    spacing: 0

    BetterCard {
        width: root.width
        height: rows.height
        radius: 16
        Column {
            id: rows
            width: parent.width
            // The chooser.
            BoxSheetRow {
                objectName: "chooseAdd"
                visible: root.mode === "chooser"
                width: parent.width
                glyph: "\uea5f"
                title: qsTr("加减天数")
                onTap: root.sheetState.chooseAdd()
            }
            BoxSheetRow {
                objectName: "chooseInterval"
                visible: root.mode === "chooser"
                width: parent.width
                glyph: "\ue8ed"
                title: qsTr("日期间隔")
                onTap: root.sheetState.chooseInterval()
            }
            // The calculators.
            BoxSheetRow {
                objectName: "startRow"
                visible: root.mode !== "chooser"
                width: parent.width
                glyph: BetterIcons.calendar
                title: qsTr("开始日期")
                onTap: root.sheetState.pickStart()
                BoxTagChip { text: root.sheetState ? root.sheetState.startText : "" }
            }
            BoxSheetRow {
                objectName: "daysRow"
                visible: root.mode === "add"
                width: parent.width
                glyph: BetterIcons.add
                title: qsTr("加减天数")
                onTap: root.sheetState.editDays()
                BoxTagChip { text: root.sheetState ? root.sheetState.daysText : "" }
            }
            BoxSheetRow {
                objectName: "endRow"
                visible: root.mode === "interval"
                width: parent.width
                glyph: BetterIcons.calendar
                title: qsTr("结束日期")
                onTap: root.sheetState.pickEnd()
                BoxTagChip { text: root.sheetState ? root.sheetState.endText : "" }
            }
        }
    }
}
