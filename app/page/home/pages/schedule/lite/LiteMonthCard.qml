import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Schedule
// The lite view's calendar card: the current month only, weeks from Monday,
// today ringed in the accent colour, up to four dots for the undone todos
// of each loaded day. A tap on a day opens the creator of a todo due then.
BetterCard {
    id: card
    objectName: "liteMonthCard"
    property LiteViewState lite
    readonly property var cells: lite ? lite.monthCells : []
    readonly property int rows: Math.ceil(cells.length / 7)
    readonly property real rowHeight: Math.min(32, (height - 8 - 20) / Math.max(rows, 1))
    showBorder: true
    borderInside: true

    Column {
        x: 8; y: 8
        width: card.width - 16
        Row {
            width: parent.width
            height: 20
            Repeater {
                model: 7
                Text {
                    required property int index
                    width: parent.width / 7
                    horizontalAlignment: Text.AlignHCenter
                    text: FormatHelper.getSingleWeekday(index + 1).toUpperCase()
                    font.pixelSize: 10 * AppTheme.textScale
                    font.family: AppTheme.fontFamily
                    color: ColorHelper.withAlpha(AppTheme.onSurface, 0.4)
                }
            }
        }
        Grid {
            columns: 7
            width: parent.width
            // The cells stay and take their day's values in place: the
            // cells change with every page that comes in, and making the
            // grid again each time held the window.
            Repeater {
                model: card.cells.length
                Interact {
                    id: cell
                    objectName: "liteMonthCell"
                    required property int index
                    readonly property var cellData: card.cells[index] || ({ day: "" })
                    width: card.width / 7 - 16 / 7
                    height: card.rowHeight
                    enabled: cellData.day !== ""
                    focusable: enabled
                    onTap: card.lite.addTodoOn(cellData.day)
                    Rectangle {
                        visible: !!cell.cellData.isToday
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: 2
                        width: 22; height: 22; radius: 11
                        color: "transparent"
                        border.width: 1.5
                        border.color: Global.dynamicColor
                    }
                    Text {
                        visible: cell.cellData.day !== ""
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: 2
                        height: 22
                        verticalAlignment: Text.AlignVCenter
                        text: cell.cellData.number
                        font.pixelSize: 12 * AppTheme.textScale
                        font.family: AppTheme.fontFamily
                        color: cell.cellData.isToday ? Global.dynamicColor
                             : ColorHelper.withAlpha(AppTheme.onSurface, cell.cellData.isWeekend ? 0.6 : 1)
                    }
                    Row {
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: 25
                        spacing: 2
                        Repeater {
                            objectName: "liteMonthDots"
                            model: cell.cellData.dots || 0
                            Rectangle { width: 4; height: 4; radius: 2; color: Global.dynamicColor }
                        }
                    }
                }
            }
        }
    }
}
