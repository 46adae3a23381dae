import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Schedule
// One day of the month event view: the day number in its corner, the day's
// items as chips (a todo's chip ticks it; other chips, and a right click or
// long press on any, open the item's menu), and the focus-minutes bar when
// focus time is shown. A tap elsewhere in the cell opens the day menu.
// With Tab the day and then its chips take the keyboard in turn (Enter does
// what a tap does; Escape hands the keyboard back to the view).
Item {
    id: cell
    required property int index
    required property int dayNumber
    required property bool inMonth
    required property bool today
    // The day's chips are asked of the grid one by one as the list shows them.
    required property int chipCount
    // Raised when the day's chips change in place: the shown chips are asked for again.
    required property int chipRevision
    required property string focusText
    required property real focusOpacity
    required property bool focusTextOnCard
    property MonthEventModel grid
    property bool showFocusBar: false
    // The chips made so far. A day whose chip count changed catches up when
    // the view gives it its turn (a few days between two frames), so that a
    // grid of busy days never holds the window while all their chips are made.
    property int shownChipCount: 0
    readonly property bool chipsBehind: shownChipCount !== chipCount
    signal chipsWanted()
    onChipsBehindChanged: if (chipsBehind) chipsWanted()
    Component.onCompleted: if (chipsBehind) chipsWanted()
    function catchUp() { shownChipCount = chipCount }
    objectName: "eventCalendarCell"
    clip: true

    readonly property color accent: Global.dynamicColor

    Rectangle {
        anchors.fill: parent
        anchors.margins: -0.5
        color: "transparent"
        border.width: 0.5
        border.color: ColorHelper.withAlpha(AppTheme.onSurface, 0.03 * (AppTheme.dark ? 3 : 2))
    }

    signal escaped()

    Interact {
        id: dayTap
        objectName: "eventDay"
        anchors.fill: parent
        useOpacity: false
        focusable: true
        onTap: cell.grid.openDay(cell.index, dayTap)
        Keys.onEscapePressed: { focus = false; cell.escaped() }
    }
    // The focus ring inside the cell (the cell clips what lies outside it).
    Rectangle {
        objectName: "eventDayFocusRing"
        visible: dayTap.activeFocus
        anchors.fill: parent
        anchors.margins: 1
        radius: 4
        color: "transparent"
        border.width: 2
        border.color: AppTheme.accent
        z: 2
    }

    Column {
        anchors.fill: parent
        Item {
            width: parent.width
            height: 30
            Rectangle {
                anchors.right: parent.right
                anchors.rightMargin: 4
                y: 4
                width: 26
                height: 26
                radius: 13
                color: cell.today ? cell.accent : "transparent"
                Text {
                    anchors.centerIn: parent
                    text: cell.dayNumber
                    font.pixelSize: 12 * AppTheme.textScale
                    font.family: AppTheme.fontFamily
                    color: cell.today && cell.inMonth ? "white" : AppTheme.onSurface
                    opacity: cell.today && cell.inMonth ? 1 : cell.inMonth ? 0.8 : 0.4
                }
            }
        }
        ListView {
            id: chipList
            width: parent.width
            // (Sizes follow what the cell shows, never the items' effective
            // visibility: a hidden page would make every chip's slot 2 px
            // high, and the list all its chips.)
            height: parent.height - 30 - (cell.showFocusBar ? focusBar.height : 0)
            clip: true
            interactive: contentHeight > height
            // Only the chips in sight are made: a busy day holds hundreds, and
            // a grid of such days made its buffered chips all at once.
            cacheBuffer: 0
            boundsBehavior: Flickable.DragAndOvershootBounds
            model: cell.shownChipCount
            header: Item { width: 1; height: 2 }
            delegate: Item {
                id: chipSlot
                required property int index
                readonly property var modelData: {
                    cell.chipRevision // asked for again when the day's chips change
                    return cell.grid ? cell.grid.chipAt(cell.index, index) : ({})
                }
                width: chipList.width
                height: chip.shown ? chip.height + 2 : 2
                Interact {
                    id: chip
                    objectName: "eventChip"
                    // (none while the day's chips are fewer than those made, until its turn)
                    readonly property bool shown: !!chipSlot.modelData.kind && chipSlot.modelData.kind !== "other"
                    visible: shown
                    x: 2
                    y: 2
                    width: parent.width - 4
                    height: chipRow.implicitHeight + 2
                    focusable: shown
                    focusRingRadius: 4
                    onActiveFocusChanged: if (activeFocus) chipList.positionViewAtIndex(chipSlot.index, ListView.Contain)
                    Keys.onEscapePressed: { focus = false; chipList.focus = false; cell.escaped() }
                    Keys.onMenuPressed: cell.grid.openChip(cell.index, chipSlot.index, chip)
                    onTap: cell.grid.tapChip(cell.index, chipSlot.index, chip)
                    onAnotherTap: cell.grid.openChip(cell.index, chipSlot.index, chip)
                    readonly property color chipColor: chipSlot.modelData.color || cell.accent
                    readonly property bool isTodo: chipSlot.modelData.kind === "todo"
                    readonly property bool done: !!chipSlot.modelData.done
                    Rectangle {
                        anchors.fill: parent
                        radius: 3
                        color: ColorHelper.withAlpha(chip.chipColor, 0.1)
                    }
                    Row {
                        id: chipRow
                        x: chip.isTodo ? 1 : 4
                        y: 1
                        width: parent.width - x - 1
                        spacing: 2
                        MaterialIcon {
                            visible: chip.isTodo
                            y: 3
                            glyph: chip.done ? "\ue86c" : "\ue836"
                            size: 8
                            color: chip.chipColor
                        }
                        Text {
                            width: parent.width - (chip.isTodo ? 10 : 0)
                            text: chipSlot.modelData.text || ""
                            wrapMode: Text.Wrap
                            maximumLineCount: 3
                            elide: Text.ElideRight
                            font.pixelSize: 12 * AppTheme.textScale
                            font.family: AppTheme.fontFamily
                            font.strikeout: chip.isTodo && chip.done
                            color: chip.chipColor
                            opacity: chip.isTodo && chip.done ? 0.6 : 1
                        }
                    }
                }
            }
        }
        Item {
            id: focusBar
            objectName: "focusBar"
            visible: cell.showFocusBar
            width: parent.width
            height: 20
            Rectangle {
                anchors.fill: parent
                anchors.margins: 2
                radius: 4
                color: ColorHelper.withAlpha(cell.accent, cell.focusOpacity)
                Text {
                    anchors.fill: parent
                    anchors.leftMargin: 4
                    anchors.rightMargin: 4
                    verticalAlignment: Text.AlignVCenter
                    text: cell.focusText
                    font.pixelSize: 12 * AppTheme.textScale
                    minimumPixelSize: 8
                    fontSizeMode: Text.HorizontalFit
                    font.family: AppTheme.fontFamily
                    color: cell.focusTextOnCard ? AppTheme.cardColor : cell.accent
                    opacity: 0.6
                }
            }
        }
    }
}
