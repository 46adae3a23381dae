import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Schedule
// The year view: the year with its arrows and "今天", and twelve small month
// grids (today in an accent circle; a tap on a day opens its day menu).
// The grids are built over successive frames and fade in once. Left/Right
// or PageUp/PageDown step the year, Home returns to today. Tab walks the
// days month by month; Enter opens a day's menu, Escape leaves the days.
FocusScope {
    id: view
    objectName: "yearView"
    property var pageState
    readonly property alias calendar: ym

    YearCalendarModel { id: ym; source: view.pageState }

    // Stays built while the page is hidden (see SchedulePage); coming back
    // shows the year of the page's day again (the model follows it). As it
    // hides it goes back to the top of the months.
    Connections {
        target: view.pageState
        ignoreUnknownSignals: true
        function onIsPageVisibleChanged() {
            if (!view.pageState.isPageVisible)
                yearArea.contentY = 0
        }
    }

    Keys.onLeftPressed: ym.stepYear(-1)
    Keys.onRightPressed: ym.stepYear(1)
    Keys.onPressed: event => {
        if (event.key === Qt.Key_PageUp) { ym.stepYear(-1); event.accepted = true }
        else if (event.key === Qt.Key_PageDown) { ym.stepYear(1); event.accepted = true }
        else if (event.key === Qt.Key_Home) { ym.goToday(); event.accepted = true }
    }

    Item {
        id: bar
        width: parent.width
        height: 44
        Text {
            objectName: "yearTitle"
            anchors.left: parent.left
            anchors.right: card.left
            anchors.verticalCenter: parent.verticalCenter
            text: ym.yearText
            font.pixelSize: 22 * AppTheme.textScale
            font.bold: true
            font.family: AppTheme.fontFamily
            color: AppTheme.onSurface
        }
        TimelineTitleCard {
            id: card
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            TimelineIconButton { objectName: "previousYear"; glyph: "\ue5cb"; tip: qsTr("上一年"); onTap: ym.stepYear(-1) }
            TimelineDivider {}
            Interact {
                objectName: "todayButton"
                width: todayText.implicitWidth + 16
                height: 34
                focusable: true
                onTap: ym.goToday()
                Text {
                    id: todayText
                    anchors.centerIn: parent
                    text: qsTr("今天")
                    opacity: 0.6
                    font.pixelSize: 14 * AppTheme.textScale
                    font.family: AppTheme.fontFamily
                    color: AppTheme.onSurface
                }
            }
            TimelineDivider {}
            TimelineIconButton { objectName: "nextYear"; glyph: "\ue5cc"; tip: qsTr("下一年"); onTap: ym.stepYear(1) }
        }
    }

    FontMetrics {
        id: titleMetrics
        font.pixelSize: 16 * AppTheme.textScale
        font.family: AppTheme.fontFamily
    }

    // Three months a row while their days stay readable; a small window
    // puts more side by side, and a tiny one scrolls.
    Flickable {
        id: yearArea
        objectName: "yearArea"
        anchors.top: bar.bottom
        anchors.topMargin: 16
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        readonly property var layout: ym.gridLayout(width, height, 32, Math.ceil(titleMetrics.height))
        clip: layout.scrolls
        interactive: layout.scrolls
        contentWidth: width
        contentHeight: months.height
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { visible: yearArea.layout.scrolls }

        Grid {
            id: months
            width: yearArea.width
            columns: yearArea.layout.columns
            rowSpacing: 32
            columnSpacing: 32
            readonly property real cellWidth: yearArea.layout.cellWidth
            readonly property real cellHeight: yearArea.layout.cellHeight
            Repeater {
                model: ym
                Loader {
                    id: monthLoader
                    required property int month
                    required property string title
                    required property bool currentMonth
                    required property var days
                    required property int todayDay
                    required property int weeks
                    width: months.cellWidth
                    height: months.cellHeight
                    asynchronous: true
                    opacity: 0
                    onLoaded: fade.start()
                    NumberAnimation { id: fade; target: monthLoader; property: "opacity"; from: 0; to: 1; duration: 500; easing.type: Easing.OutCubic }
                    sourceComponent: Column {
                        spacing: 4
                        Text {
                            id: monthTitle
                            objectName: "yearMonthTitle"
                            height: Math.ceil(titleMetrics.height)
                            text: monthLoader.title
                            font.pixelSize: 16 * AppTheme.textScale
                            font.family: AppTheme.fontFamily
                            font.bold: monthLoader.currentMonth
                            color: monthLoader.currentMonth ? Global.dynamicColor : AppTheme.onSurface
                        }
                        Item {
                            id: monthGrid
                            width: Math.min(196, monthLoader.width)
                            height: monthLoader.height - monthTitle.height - 4
                            readonly property real cw: width / 7
                            readonly property real ch: (height - 14) / Math.max(1, monthLoader.weeks)
                            Row {
                                Repeater {
                                    model: 7
                                    Text {
                                        required property int index
                                        width: monthGrid.cw
                                        height: 14
                                        horizontalAlignment: Text.AlignHCenter
                                        text: FormatHelper.getSingleWeekday(index + 1)
                                        font.pixelSize: 8 * AppTheme.textScale
                                        font.family: AppTheme.fontFamily
                                        color: AppTheme.onSurface
                                        opacity: 0.4
                                    }
                                }
                            }
                            Grid {
                                y: 14
                                columns: 7
                                Repeater {
                                    model: monthLoader.days
                                    Item {
                                        id: day
                                        required property int modelData
                                        readonly property bool isToday: modelData > 0 && modelData === monthLoader.todayDay
                                        width: monthGrid.cw
                                        height: monthGrid.ch
                                        Interact {
                                            id: dayTap
                                            objectName: "yearDay"
                                            visible: day.modelData > 0
                                            anchors.fill: parent
                                            anchors.margins: 1
                                            focusable: visible
                                            focusRingRadius: width / 2
                                            onTap: ym.openDay(monthLoader.month, day.modelData, dayTap)
                                            Keys.onEscapePressed: {
                                                focus = false
                                                monthLoader.focus = false
                                                view.forceActiveFocus()
                                            }
                                            Rectangle {
                                                visible: day.isToday
                                                anchors.centerIn: parent
                                                width: Math.min(parent.width, parent.height)
                                                height: width
                                                radius: width / 2
                                                color: Global.dynamicColor
                                            }
                                            Text {
                                                objectName: "yearDayNumber"
                                                anchors.fill: parent
                                                horizontalAlignment: Text.AlignHCenter
                                                verticalAlignment: Text.AlignVCenter
                                                text: day.modelData
                                                font.pixelSize: (day.isToday ? 12 : 10) * AppTheme.textScale
                                                minimumPixelSize: 8
                                                fontSizeMode: Text.Fit
                                                font.bold: day.isToday
                                                font.family: AppTheme.fontFamily
                                                color: day.isToday ? "white" : AppTheme.onSurface
                                                opacity: day.isToday ? 1 : 0.6
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
