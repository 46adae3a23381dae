import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Schedule
// The day (week: false) and week timelines of the schedule page: a title
// bar with the zoom and paging cards, the week's day titles, and a
// vertically scrolling 24-hour grid with the event tiles. A tap on an empty
// hour creates a one-hour todo. Ctrl+wheel or a pinch zooms, Shift+wheel
// and the arrow keys page, Ctrl++ / Ctrl+- zoom.
FocusScope {
    id: view
    objectName: week ? "weekTimelineView" : "dayTimelineView"
    property var pageState
    property bool week: false
    readonly property alias timeline: tm
    // The selected todo's tile, lifted into the drag layer.
    property Item liftedTile: null
    function lift(tile, lifted) {
        if (lifted) {
            if (liftedTile && liftedTile !== tile)
                liftedTile.parent = tiles
            liftedTile = tile
            tile.parent = dragLayer
        } else if (liftedTile === tile) {
            tile.parent = tiles
            liftedTile = null
        }
    }
    readonly property real hpm: tm.heightPerMinute
    readonly property real timeColumn: 42
    readonly property real topPad: 8
    readonly property real columnWidth: Math.max(0, (grid.width - timeColumn) / tm.dayCount)

    // The line heights of the tiles' texts (a tile shows the lines that fit).
    FontMetrics { id: tileFont; font.pixelSize: 12 * AppTheme.textScale; font.family: AppTheme.fontFamily }
    FontMetrics { id: tileSmallFont; font.pixelSize: 10 * AppTheme.textScale; font.family: AppTheme.fontFamily }

    TimelineModel {
        id: tm
        source: view.pageState
        week: view.week
        property date lastFirst
        // Only a page turned while the view shows slides: the first days
        // the model takes as it is made (the source's day, then the week's
        // Monday) do not.
        property bool shown: false
        // The tiles are made a few at a time (see tileGrower), from the
        // first 24 on (as many as a reload keeps).
        limit: 24
        onFirstDayChanged: {
            if (shown && lastFirst.getTime && !isNaN(lastFirst.getTime()))
                slide.run(firstDay > lastFirst ? 1 : -1)
            lastFirst = firstDay
        }
    }
    Component.onCompleted: tm.shown = true

    // The week timeline stays built while another home page covers the
    // schedule page (see SchedulePage). As the page hides, the view goes
    // back to its first look: no tile selected, no page sliding in, and the
    // grid opens two hours before the current one when the page shows
    // again; a page turned meanwhile (the schedule goes back to today)
    // does not slide. The tiles follow the page's lists in place.
    Connections {
        target: view.pageState
        ignoreUnknownSignals: true
        function onIsPageVisibleChanged() {
            if (!view.pageState.isPageVisible) {
                tm.shown = false
                tm.clearSelection()
                slide.complete()
            } else {
                tm.shown = true
                flick.toFirstHour()
            }
        }
    }
    // A busy page's tiles come in pieces of about 8 ms of work between
    // frames, in their start order, so the window never waits for them all;
    // while another home page covers the schedule they wait for it to show.
    Timer {
        id: tileGrower
        interval: 10
        repeat: true
        running: tm.limit >= 0 && tm.limit < tm.total && tm.shown
        onTriggered: {
            const start = Date.now()
            do {
                tm.limit = Math.min(tm.total, tm.limit + 2)
            } while (tm.limit < tm.total && Date.now() - start < 8)
        }
    }

    // Tab from tile `row`: the next (or previous) tile in start order,
    // scrolled into view; past either end the keyboard leaves the tiles.
    function tabFrom(row, forward) {
        const next = row + (forward ? 1 : -1)
        const target = next >= 0 && next < tileRepeater.count ? tileRepeater.itemAt(next) : null
        if (!target) {
            FocusChain.move(tileRepeater.itemAt(forward ? tileRepeater.count - 1 : 0), forward)
            return
        }
        const top = target.y + view.topPad
        if (top < flick.contentY || top + target.height > flick.contentY + flick.height)
            flick.contentY = Math.max(0, Math.min(flick.contentHeight - flick.height, top - 60))
        target.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
    }

    Keys.onLeftPressed: tm.page(-1)
    Keys.onRightPressed: tm.page(1)
    Keys.onPressed: event => {
        if (event.modifiers & Qt.ControlModifier) {
            if (event.key === Qt.Key_Plus || event.key === Qt.Key_Equal) { tm.zoomBy(0.1); event.accepted = true }
            else if (event.key === Qt.Key_Minus) { tm.zoomBy(-0.1); event.accepted = true }
        } else if (event.key === Qt.Key_PageUp) { tm.page(-1); event.accepted = true }
        else if (event.key === Qt.Key_PageDown) { tm.page(1); event.accepted = true }
    }

    // Title bar.
    Item {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        y: 4
        height: 44
        Text {
            objectName: "timelineTitle"
            anchors.left: parent.left
            anchors.right: cards.left
            anchors.verticalCenter: parent.verticalCenter
            text: tm.title
            elide: Text.ElideRight
            font.pixelSize: 22 * AppTheme.textScale
            font.bold: true
            font.family: AppTheme.fontFamily
            color: AppTheme.onSurface
        }
        Row {
            id: cards
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            TimelineTitleCard {
                TimelineIconButton { objectName: "zoomOut"; glyph: "\ue15b"; tip: qsTr("缩小"); onTap: tm.zoomBy(-0.1) }
                TimelineDivider {}
                TimelineIconButton { objectName: "zoomIn"; glyph: BetterIcons.add; tip: qsTr("放大"); onTap: tm.zoomBy(0.1) }
            }
            TimelineTitleCard {
                TimelineIconButton { objectName: "previousPage"; glyph: "\ue5cb"; tip: qsTr("上一页"); onTap: tm.page(-1) }
                TimelineDivider {}
                TimelineIconButton { objectName: "nextPage"; glyph: "\ue5cc"; tip: qsTr("下一页"); onTap: tm.page(1) }
            }
        }
    }

    // Day titles of the week.
    Row {
        id: dayTitles
        anchors.top: bar.bottom
        anchors.topMargin: 4
        x: view.timeColumn
        visible: view.week
        height: view.week ? 40 : 0
        Repeater {
            model: view.week ? tm.dayTitles : []
            Interact {
                id: dayTitle
                required property var modelData
                required property int index
                width: view.columnWidth
                height: 40
                focusable: true
                onTap: tm.openDayMenu(index, dayTitle)
                Column {
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 4
                    spacing: 2
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: dayTitle.modelData.weekday
                        font.pixelSize: 12 * AppTheme.textScale
                        font.family: AppTheme.fontFamily
                        font.bold: dayTitle.modelData.today
                        color: dayTitle.modelData.today ? Global.dynamicColor : AppTheme.onSurface
                        opacity: dayTitle.modelData.today ? 1 : 0.6
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: dayTitle.modelData.day
                        font.pixelSize: 10 * AppTheme.textScale
                        font.family: AppTheme.fontFamily
                        font.bold: dayTitle.modelData.today
                        color: dayTitle.modelData.today ? Global.dynamicColor : AppTheme.onSurface
                        opacity: dayTitle.modelData.today ? 0.8 : 0.4
                    }
                }
            }
        }
    }

    Flickable {
        id: flick
        objectName: "timelineFlickable"
        anchors.top: dayTitles.bottom
        anchors.topMargin: view.week ? 0 : 4
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        contentWidth: width
        contentHeight: 1440 * view.hpm + 2 * view.topPad
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        // Opens two hours before the current one, once it has its height.
        property bool placed: false
        onHeightChanged: if (!placed && height > 0) {
            placed = true
            toFirstHour()
        }
        function toFirstHour() {
            if (placed)
                contentY = Math.min(Math.max(0, contentHeight - height), tm.firstScrollHour * 60 * view.hpm)
        }

        Item {
            id: grid
            width: flick.width
            height: flick.contentHeight

            // Ctrl+wheel zooms, Shift+wheel pages (before the Flickable scrolls).
            WheelHandler {
                target: null
                acceptedModifiers: Qt.ControlModifier
                onWheel: event => {
                    const delta = event.angleDelta.y !== 0 ? event.angleDelta.y : event.angleDelta.x
                    if (delta !== 0)
                        tm.zoomBy(delta > 0 ? 0.1 : -0.1)
                    event.accepted = true
                }
            }
            WheelHandler {
                target: null
                acceptedModifiers: Qt.ShiftModifier
                property real pending: 0
                onWheel: event => {
                    pending += event.angleDelta.y !== 0 ? event.angleDelta.y : event.angleDelta.x
                    if (Math.abs(pending) >= 120) {
                        tm.page(pending > 0 ? -1 : 1)
                        pending = 0
                    }
                    event.accepted = true
                }
            }
            PinchHandler {
                target: null
                onScaleChanged: if (active) tm.pinch(activeScale)
            }

            TimelineGridLines {
                id: lines
                anchors.fill: parent
                color: AppTheme.onSurface
                columnStart: view.timeColumn
                dayTop: view.topPad
                heightPerMinute: view.hpm
                days: tm.dayCount
            }

            Repeater {
                model: 24
                Text {
                    required property int index
                    objectName: "hourLabel"
                    x: 0
                    width: view.timeColumn - 6
                    y: view.topPad + index * 60 * view.hpm - height / 2
                    horizontalAlignment: Text.AlignRight
                    text: index + ":00"
                    font.pixelSize: 12 * AppTheme.textScale
                    font.family: AppTheme.fontFamily
                    color: AppTheme.onSurface
                    opacity: 0.6
                }
            }

            // Taps on empty hours.
            MouseArea {
                objectName: "timelineSlots"
                x: view.timeColumn
                y: view.topPad
                width: parent.width - view.timeColumn
                height: 1440 * view.hpm
                cursorShape: Qt.PointingHandCursor
                onClicked: mouse => tm.tapSlot(Math.floor(mouse.x / Math.max(1, view.columnWidth)), mouse.y / view.hpm)
            }

            // While a todo's tile is selected (and so can be dragged) it sits
            // in the layer above, and the tiles that stay are drawn once into
            // a texture: a drag step then redraws the dragged tile and the
            // texture, not every tile.
            Item {
                id: tiles
                y: view.topPad
                width: parent.width
                height: 1440 * view.hpm
                layer.enabled: view.liftedTile !== null
                Repeater {
                    id: tileRepeater
                    model: tm
                    EventViewTile {
                        timeline: tm
                        onTabbed: forward => view.tabFrom(index, forward)
                        onLiftChanged: lifted => view.lift(this, lifted)
                        onEscaped: { focus = false; view.forceActiveFocus() }
                        leftOffset: view.timeColumn
                        viewTop: flick.contentY - view.topPad - 60
                        viewBottom: flick.contentY + flick.height - view.topPad + 60
                        columnWidth: view.columnWidth
                        heightPerMinute: view.hpm
                        lineHeight: tileFont.height
                        smallLineHeight: tileSmallFont.height
                    }
                }
            }

            Item {
                id: dragLayer
                y: view.topPad
                width: parent.width
                height: 1440 * view.hpm
            }

            // The current time.
            Item {
                objectName: "nowLine"
                visible: tm.nowDayIndex >= 0
                y: view.topPad + tm.nowMinute * view.hpm
                width: parent.width
                z: 3
                Rectangle {
                    x: view.timeColumn
                    width: parent.width - view.timeColumn
                    height: 1
                    color: Global.dynamicColor
                }
                Rectangle {
                    x: -4
                    y: -8
                    width: 48
                    height: 16
                    radius: 4
                    color: Global.dynamicColor
                    Text {
                        anchors.centerIn: parent
                        text: tm.nowText
                        color: "white"
                        font.pixelSize: 10 * AppTheme.textScale
                        font.family: AppTheme.fontFamily
                    }
                }
            }
        }
    }

    // Paging: the grid slides in from the side of the new page.
    ParallelAnimation {
        id: slide
        property int direction: 1
        function run(d) { direction = d; restart() }
        NumberAnimation { target: grid; property: "x"; from: 40 * slide.direction; to: 0; duration: 300; easing.type: Easing.OutCubic }
        NumberAnimation { target: grid; property: "opacity"; from: 0.3; to: 1; duration: 300; easing.type: Easing.OutCubic }
    }
}
