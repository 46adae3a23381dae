import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Box
import Tarvo.BoxEditors
// The day sheet: the date, its lunar line (Chinese interface), how far it
// is from today, the add and jump rows, and the cards of the day's items.
Column {
    id: root
    objectName: "daySheetBody"
    property int requestId: 0
    property DaySheetState sheetState
    readonly property DaySheetState s: sheetState
    spacing: 8

    Label {
        objectName: "dateText"
        text: root.s ? root.s.dateText : ""
        color: AppTheme.bodyTextColor
        font.pixelSize: 28 * AppTheme.textScale
        font.bold: true
    }
    Label {
        objectName: "lunarText"
        visible: text !== ""
        text: root.s ? root.s.lunarText : ""
        color: ColorHelper.withAlpha(AppTheme.bodyTextColor, 0.6)
        font.pixelSize: 14 * AppTheme.textScale
    }
    Label {
        objectName: "distanceText"
        text: root.s ? root.s.distanceText : ""
        color: ColorHelper.withAlpha(AppTheme.bodyTextColor, 0.6)
        font.pixelSize: 14 * AppTheme.textScale
    }
    Item { width: 1; height: 4 }
    BetterCard {
        width: root.width
        height: rows.height
        radius: 16
        Column {
            id: rows
            width: parent.width
            BoxSheetRow {
                objectName: "addRow"
                width: parent.width
                glyph: BetterIcons.add
                title: qsTr("添加")
                onTap: root.s.addItem()
            }
            BoxSheetRow {
                objectName: "jumpRow"
                width: parent.width
                visible: !!root.s && root.s.showJump
                glyph: "\ue163" // send
                title: qsTr("跳转到该日")
                onTap: root.s.jumpToDate()
            }
        }
    }
    Item { width: 1; height: 4 }
    // The day's cards, each followed by a 6-pixel gap.
    Column {
        objectName: "dayCards"
        width: root.width
        spacing: 6
        bottomPadding: cards.count > 0 ? 6 : 0
        Repeater {
            id: cards
            model: root.s ? root.s.items : []
            delegate: BoxItemCardSlot {
                required property var modelData
                width: root.width
                boxData: modelData
                allowInteract: true
            }
        }
    }
}
