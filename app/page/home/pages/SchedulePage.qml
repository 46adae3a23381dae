import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Schedule
import Tarvo.Home
// The schedule home page (page name "schedule"): the title bar with the view
// switch over the current view. Everything shown lives in SchedulePageState.
FocusScope {
    id: page
    objectName: "schedulePage"
    property SchedulePageState pageState
    onPageStateChanged: if (pageState) pageState.floatingActionButton = floatingButtons

    readonly property string view: pageState ? pageState.viewName : ""
    readonly property bool showing: pageState !== null && pageState.isPageVisible && visible
    // Set once the page has been shown: views kept while hidden are built
    // only from then on.
    property bool shownOnce: false
    onShowingChanged: if (showing) shownOnce = true
    // The floating button's corner (its 54 and the 32 under it) and a gap
    // above it: the lists leave this much room under their end, so that
    // nothing stays under the button.
    readonly property real floatingButtonRoom: pageState !== null && pageState.floatingButtonShown ? 32 + 54 + 16 : 0

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        anchors.topMargin: 8
        spacing: 0

        ScheduleTitleBar {
            Layout.fillWidth: true
            Layout.bottomMargin: 16
            Layout.topMargin: 4
            pageState: page.pageState
        }

        // A reload that takes longer than a glance: a thin running bar over
        // the top of the body while the views show the last lists (the item
        // takes no room of its own).
        Item {
            id: loadingBar
            objectName: "scheduleLoading"
            Layout.fillWidth: true
            Layout.preferredHeight: 0
            z: 1
            readonly property bool loading: page.pageState !== null && (page.pageState.loading || body.status === Loader.Loading)
            property bool shown: false
            onLoadingChanged: {
                if (loading)
                    showDelay.restart()
                else {
                    showDelay.stop()
                    shown = false
                }
            }
            Timer { id: showDelay; interval: 200; onTriggered: loadingBar.shown = true }
            Rectangle {
                visible: loadingBar.shown
                width: parent.width
                height: 2
                radius: 1
                color: Qt.rgba(AppTheme.onSurface.r, AppTheme.onSurface.g, AppTheme.onSurface.b, 0.08)
                clip: true
                Rectangle {
                    id: runner
                    width: parent.width / 3
                    height: parent.height
                    radius: 1
                    color: AppTheme.accent
                    NumberAnimation on x {
                        running: loadingBar.shown
                        loops: Animation.Infinite
                        from: -runner.width
                        to: loadingBar.width
                        duration: 1100
                    }
                }
            }
        }

        Loader {
            id: body
            objectName: "scheduleBody"
            Layout.fillWidth: true
            Layout.fillHeight: true
            focus: true
            // The month/week calendar, the month's event grid, the week
            // timeline, the quadrant view and the year view stay built while
            // another home page covers this one (the stack hides the whole
            // page): they reset to their first look as they hide, and coming
            // back only brings them up to date in place (a busy month's grid
            // or week's tiles took longer to tear down than the focus home
            // takes to show). The other views go and are built afresh. A view is first built when the
            // page shows (not while the stack hides it), from the lists of
            // the run that comes with it.
            // Decided from the chosen view, never from the loaded item: the
            // item appears while `active` is being set.
            active: page.showing || (page.shownOnce && body.keptWhileHidden)
            // A view is built a piece at a time between frames (its rows
            // too): the page answers at once, with the running bar above
            // while the view is still being built.
            asynchronous: true
            readonly property bool keptWhileHidden: sourceComponent === calendarView || sourceComponent === quadrantView
                                                 || sourceComponent === yearView || sourceComponent === monthEventView
                                                 || sourceComponent === weekTimeline
            sourceComponent: page.pageState && page.pageState.search.isSearchMode ? searchView
                           : page.view === "lite" ? liteView
                           : page.view === "countdown" ? countdownView
                           : page.view === "fourQuadrant" ? quadrantView
                           : page.view === "day" ? dayTimeline
                           : page.view === "year" ? yearView
                           : page.pageState && page.pageState.eventForm
                             ? (page.view === "week" ? weekTimeline : monthEventView)
                           : calendarView
        }
    }

    Component {
        id: calendarView
        MonthCalendarView { pageState: page.pageState; bottomRoom: page.floatingButtonRoom; focus: true }
    }
    Component {
        id: quadrantView
        FourQuadrantView { pageState: page.pageState; focus: true }
    }
    Component {
        id: dayTimeline
        TimelineView { pageState: page.pageState; week: false; focus: true }
    }
    Component {
        id: weekTimeline
        TimelineView { pageState: page.pageState; week: true; focus: true }
    }
    Component {
        id: monthEventView
        MonthEventView { pageState: page.pageState; focus: true }
    }
    Component {
        id: yearView
        YearView { pageState: page.pageState; focus: true }
    }

    Component {
        id: liteView
        LiteView { pageState: page.pageState; bottomRoom: page.floatingButtonRoom; focus: true }
    }
    Component {
        id: countdownView
        CountdownView { pageState: page.pageState; bottomRoom: page.floatingButtonRoom; focus: true }
    }
    Component {
        id: searchView
        SearchView { pageState: page.pageState; bottomRoom: page.floatingButtonRoom; focus: true }
    }

    Component {
        id: floatingButtons
        Item {
            implicitHeight: 102
            BetterFloatingActionButton {
                objectName: "newTodoButton"
                visible: page.pageState !== null && page.pageState.floatingButtonShown
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 32
                icon: BetterIcons.add
                tip: qsTr("新建待办")
                onTap: page.pageState.addFromFloatingButton()
                onLongOrSecondaryTap: page.pageState.chooseNewItemForToday()
            }
        }
    }
}
