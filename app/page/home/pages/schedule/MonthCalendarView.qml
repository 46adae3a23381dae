import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Box
import Tarvo.Home
import Tarvo.Schedule
// The month and week calendar: a strip whose height is dragged or snapped
// between folded (0), one week (68) and the whole month (306), a handle with
// the three heights, then the five todo card lists and the four-quadrant
// card. A horizontal swipe of the strip (mouse or touch), the wheel over it,
// its hover arrows and PageUp/PageDown turn its page. Arrow keys move the
// selected day; Enter opens its day menu.
FocusScope {
    id: view
    objectName: "monthCalendarView"
    property SchedulePageState pageState
    // Room kept free under the end of the list for the page's floating
    // button, so that the last cards and their buttons scroll clear of it.
    property real bottomRoom: 0
    readonly property real h: pageState ? pageState.calendarHeight : 0
    // What the strip and the lists below share (the weekday row and the
    // handle taken off); a small window draws the open month lower, so
    // the lists keep room.
    readonly property real room: height - 40
    StripFitter { id: fitter }
    // Gives the card lists their rows between frames, a turn after each
    // frame for all the lists together (about 8 ms of rows), the lists in
    // sight first.
    RowPacer {
        id: listRows
        view: lists
        budgetMs: 8
    }
    // Cards that start lower than this (from the top of the lists) are out
    // of sight when the view appears: they are built once it has shown its
    // first frame and they come near.
    readonly property real reach: Window.window ? Window.window.height : 1080
    // The view has shown its first frame: the lists' positions are real.
    property bool settled: false
    Connections {
        target: view.Window.window
        enabled: !view.settled
        function onFrameSwapped() {
            if (view.pageState && view.pageState.isPageVisible)
                view.settled = true
        }
    }
    // Stays built while the page is hidden (see SchedulePage). As it hides
    // it goes back to how a new view starts: at the top, each list with its
    // first page only, unsettled until it shows again.
    Connections {
        target: view.pageState
        function onIsPageVisibleChanged() {
            if (view.pageState.isPageVisible)
                return
            view.settled = false
            slide.stop()
            slider.x = 0
            slider.opacity = 1
            lists.contentY = 0
            for (let i = 0; i < listRepeater.count; ++i) {
                const list = listRepeater.itemAt(i)
                if (list)
                    list.restart()
            }
        }
    }

    function clamp(v, lo, hi) { return Math.max(lo, Math.min(hi, v)) }
    readonly property real weekOpacity: h < 34 || h > 187 ? 0
        : clamp(h >= 68 ? 1 - (h - 68) / (306 - 68) * 2 : 1 - (68 - h) / 68 * 2, 0, 1)
    readonly property real monthOpacity: h > 187 ? clamp(1 - (306 - h) / (306 - 68) * 2, 0, 1) : 0

    Keys.onLeftPressed: pageState.moveSelectedDay(-1)
    Keys.onRightPressed: pageState.moveSelectedDay(1)
    Keys.onUpPressed: pageState.moveSelectedDay(-7)
    Keys.onDownPressed: pageState.moveSelectedDay(7)
    Keys.onPressed: event => {
        if (event.key === Qt.Key_PageUp) { view.turnPage(-1); event.accepted = true }
        else if (event.key === Qt.Key_PageDown) { view.turnPage(1); event.accepted = true }
    }
    Keys.onReturnPressed: openMenuAtSelected()
    Keys.onEnterPressed: openMenuAtSelected()

    // Turns the strip's page and slides the new one in from its side.
    function turnPage(direction) {
        pageState.turnPage(direction)
        slide.run(direction, 40 * direction)
    }

    function openMenuAtSelected() {
        const p = strip.mapToItem(null, 0, 0)
        view.pageState.openDayMenu(Qt.rect(p.x, p.y, strip.width, Math.max(strip.height, 1)))
    }

    Column {
        id: header
        width: parent.width
        spacing: 0

        // Weekday labels, shown with either calendar.
        Row {
            visible: view.h > 0
            width: parent.width
            Repeater {
                model: 7
                Text {
                    width: header.width / 7
                    horizontalAlignment: Text.AlignHCenter
                    text: FormatHelper.getSingleWeekday(index + 1)
                    font.pixelSize: 12 * AppTheme.textScale
                    font.family: AppTheme.fontFamily
                    color: AppTheme.onSurface
                    opacity: index >= 5 ? 0.4 : 1
                }
            }
        }

        Item {
            id: strip
            objectName: "calendarStrip"
            width: parent.width
            height: Math.max(0, fitter.drawnHeight(view.h, view.room))
            clip: true
            // Carries the grid sideways while it is swiped and slides it in.
            Item {
                id: slider
                objectName: "calendarSlider"
                width: parent.width
                height: parent.height
                Grid {
                    id: grid
                    anchors.fill: parent
                    columns: 7
                    visible: view.h > 34
                    opacity: view.h > 187 ? view.monthOpacity : view.weekOpacity
                    readonly property int rows: Math.max(1, Math.ceil(cellRepeater.count / 7))
                    Repeater {
                        id: cellRepeater
                        model: view.pageState ? view.pageState.calendarCellModel : null
                        NormalCalendarCell {
                            required property var modelData
                            info: modelData
                            width: grid.width / 7
                            height: grid.height / grid.rows
                            onTapped: {
                                view.forceActiveFocus()
                                if (modelData.cellType === "selected")
                                    view.openMenuAtSelected()
                                else
                                    view.pageState.selectDay(modelData.date)
                            }
                        }
                    }
                }
            }
            HoverHandler { id: stripHover }
            StripPager { id: pager }
            // Horizontal swipes turn the page: the grid follows the pointer
            // and slides in from the side of the new page.
            DragHandler {
                id: swipe
                target: null
                yAxis.enabled: false
                onTranslationChanged: if (active) { slide.stop(); slider.x = translation.x }
                onActiveChanged: {
                    if (active)
                        return
                    const direction = pager.release(translation.x, centroid.velocity.x, strip.width)
                    if (direction !== 0)
                        view.turnPage(direction)
                    else
                        slide.run(0, translation.x)
                }
            }
            WheelHandler {
                target: null
                onWheel: event => {
                    const direction = pager.wheel(event.angleDelta)
                    if (direction !== 0)
                        view.turnPage(direction)
                    event.accepted = true
                }
            }
            ParallelAnimation {
                id: slide
                function run(direction, from) {
                    slideX.from = from
                    fade.from = direction === 0 ? 1 : 0.3
                    restart()
                }
                NumberAnimation { id: slideX; target: slider; property: "x"; to: 0; duration: 300; easing.type: Easing.OutCubic }
                NumberAnimation { id: fade; target: slider; property: "opacity"; to: 1; duration: 300; easing.type: Easing.OutCubic }
            }
            Repeater {
                model: [-1, 1]
                Interact {
                    required property int modelData
                    objectName: modelData < 0 ? "previousPage" : "nextPage"
                    x: modelData < 0 ? 0 : strip.width - width
                    anchors.verticalCenter: parent.verticalCenter
                    width: 28; height: 28
                    opacity: stripHover.hovered && view.h > 0 ? 1 : 0
                    enabled: opacity > 0
                    Behavior on opacity { NumberAnimation { duration: 300 } }
                    ToolTip.visible: hovered
                    ToolTip.text: modelData < 0 ? qsTr("上一页") : qsTr("下一页")
                    onTap: view.turnPage(modelData)
                    Rectangle { anchors.fill: parent; radius: 8; color: AppTheme.cardColor }
                    MaterialIcon {
                        anchors.centerIn: parent
                        glyph: modelData < 0 ? "\ue5cb" : "\ue5cc"
                        color: Global.dynamicColor
                    }
                }
            }
            DragHandler {
                id: stripDrag
                target: null
                xAxis.enabled: false
                property real startHeight: 0
                onActiveChanged: {
                    if (active)
                        startHeight = view.h
                    else
                        view.pageState.releaseStrip(centroid.velocity.y)
                }
                onTranslationChanged: if (active) {
                    const drawn = view.clamp(fitter.drawnHeight(startHeight, view.room) + translation.y,
                                             0, fitter.monthHeight(view.room))
                    view.pageState.calendarHeight = fitter.keptHeight(drawn, view.room)
                }
            }
        }

        // The handle with the three heights, or the link that brings the strip back.
        Item {
            width: parent.width
            height: 22
            Interact {
                id: handle
                objectName: "calendarHandle"
                visible: view.h > 0
                anchors.centerIn: parent
                width: 44; height: 18
                focusable: true
                ToolTip.visible: hovered
                ToolTip.text: qsTr("日历高度")
                onTap: PopupMenuHelper.show(handle, [
                    { title: qsTr("隐藏日历"), checked: view.h === 0, onTap: () => view.pageState.showCalendarAt(0) },
                    { title: qsTr("周日历"), checked: view.h === 68, onTap: () => view.pageState.showCalendarAt(68) },
                    { title: qsTr("月日历"), checked: view.h === 306, onTap: () => view.pageState.showCalendarAt(306) }
                ])
                Rectangle {
                    anchors.centerIn: parent
                    width: 28; height: 6; radius: 3
                    color: ColorHelper.withAlpha(AppTheme.onSurface, 0.1)
                }
            }
            Interact {
                objectName: "showCalendarLink"
                visible: view.h === 0
                anchors.centerIn: parent
                width: link.implicitWidth; height: link.implicitHeight
                focusable: true
                onTap: view.pageState.showCalendarAt(68)
                Row {
                    id: link
                    spacing: 8
                    opacity: 0.4
                    MaterialIcon { glyph: BetterIcons.calendar; size: 12; color: AppTheme.onSurface }
                    Text { text: "显示日历"; font.pixelSize: 12 * AppTheme.textScale; color: AppTheme.onSurface; font.family: AppTheme.fontFamily }
                    MaterialIcon { glyph: "\ue5cf"; size: 12; color: AppTheme.onSurface }
                }
            }
        }
    }

    Flickable {
        id: lists
        objectName: "calendarLists"
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: -16
        anchors.rightMargin: -16
        clip: true
        contentHeight: listColumn.implicitHeight
        boundsBehavior: Flickable.DragAndOvershootBounds
        ScrollBar.vertical: ScrollBar {}
        Column {
            id: listColumn
            width: lists.width
            spacing: 0
            Repeater {
                id: listRepeater
                model: view.pageState ? view.pageState.listOrder : []
                TodoCardList {
                    required property int modelData
                    required property int index
                    width: listColumn.width
                    pageState: view.pageState
                    rowPacer: listRows
                    listIndex: modelData
                    viewport: lists
                    settled: view.settled
                    startsInReach: view.pageState.minTopOf(index) < view.reach
                }
            }
            Loader {
                id: quadrants
                objectName: "quadrantCardLoader"
                x: 16
                width: listColumn.width - 32
                height: 356
                property bool reached: !!view.pageState && view.pageState.minTopOf(view.pageState.listOrder.length) < view.reach
                readonly property bool near: view.settled && y - lists.contentY < lists.height + 600
                onNearChanged: if (near) reached = true
                // The card is made once the view has shown itself with its
                // lists in, a piece at a time between frames: its four lists
                // make the cards in sight as they are made, and a card made
                // before the lists came would make them all at once within
                // one frame when they do. Once made it stays.
                readonly property bool due: reached && view.settled && !!view.pageState && !view.pageState.loading
                property bool made: false
                onDueChanged: if (due) made = true
                Component.onCompleted: if (due) made = true
                active: made
                asynchronous: true
                sourceComponent: ViewCardFourQuadrant { pageState: view.pageState }
            }
            Item { width: 1; height: Math.max(64, view.bottomRoom) }
        }
    }
}
