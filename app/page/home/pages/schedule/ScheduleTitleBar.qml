import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Schedule
import Tarvo.Home
// The schedule's title bar: the view's title (a tap opens the schedule
// menu) and the segmented switch between the week and month calendars with
// "more", which opens the menu as well.
Item {
    id: bar
    objectName: "scheduleTitleBar"
    property SchedulePageState pageState
    implicitHeight: 48

    function showMenu(anchor) {
        const state = bar.pageState
        PopupMenuHelper.show(anchor, [
            { type: "row", items: [
                { title: qsTr("年"), icon: "\ue8df", checked: state.viewName === "year",
                  onTap: () => state.chooseYear() },
                { title: qsTr("倒数日"), icon: "\ue8df", checked: state.viewName === "countdown",
                  onTap: () => state.chooseView("countdown") },
                { title: qsTr("四象限"), icon: "\ue9b0", checked: state.viewName === "fourQuadrant",
                  onTap: () => state.chooseFourQuadrant() }
            ] },
            { type: "divider" },
            { title: qsTr("搜索待办"), icon: BetterIcons.search, onTap: () => state.search.toggle() },
            { type: "divider" },
            { title: qsTr("跳转到今日"), icon: "\ue916", onTap: () => state.jumpTo(new Date()) },
            { title: qsTr("跳转到日期"), icon: "\ue916", onTap: () => state.showJumpToDateSheet() },
            { title: qsTr("日期计算"), icon: "\uea5f", onTap: () => ScheduleSheets.showDateCalculator() },
            { type: "divider" },
            { title: qsTr("设置"), icon: "\ue8b8", onTap: () => RouteManager.push("/me/setting", { page: "schedule" }) }
        ])
    }

    Interact {
        id: titleTap
        objectName: "scheduleTitle"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: title.implicitWidth
        height: title.implicitHeight
        focusable: true
        onTap: bar.showMenu(titleTap)
        Text {
            id: title
            text: bar.pageState ? bar.pageState.titleText : ""
            font.pixelSize: 18 * AppTheme.textScale
            font.bold: true
            font.family: AppTheme.fontFamily
            color: AppTheme.onSurface
        }
    }

    // The week and month views' switch between their calendar and event forms.
    Interact {
        id: formToggle
        objectName: "eventFormToggle"
        readonly property bool shown: bar.pageState !== null
            && (bar.pageState.viewName === "week" || bar.pageState.viewName === "month")
        readonly property bool eventForm: shown && bar.pageState.eventForm
        visible: shown && segments.x - (titleTap.x + titleTap.width) >= 48 + 32
        anchors.left: titleTap.right
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: toggleColumn.implicitWidth
        height: toggleColumn.implicitHeight
        focusable: true
        ToolTip.visible: hovered
        ToolTip.text: toggleLabel.text
        onTap: bar.pageState.viewName === "week" ? bar.pageState.toggleWeekViewMode() : bar.pageState.toggleMonthViewMode()
        Column {
            id: toggleColumn
            MaterialIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                glyph: formToggle.eventForm ? BetterIcons.calendar : "\ue878"
                size: 22
                color: AppTheme.onSurface
            }
            Text {
                id: toggleLabel
                anchors.horizontalCenter: parent.horizontalCenter
                text: formToggle.eventForm ? qsTr("日历") : qsTr("事件")
                font.pixelSize: 8 * AppTheme.textScale
                font.family: AppTheme.fontFamily
                color: AppTheme.onSurface
                opacity: 0.6
            }
        }
    }

    BetterSegmentedControl {
        id: segments
        objectName: "scheduleViewSwitch"
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        visible: bar.width - titleTap.width >= 80
        value: bar.pageState ? bar.pageState.segmentValue : "more"
        options: [
            { value: "lite", text: qsTr("极简") },
            { value: "day", text: qsTr("日") },
            { value: "week", text: qsTr("周") },
            { value: "month", text: qsTr("月") },
            { value: "more", text: BetterIcons.more, icon: true }
        ]
        onSelected: option => {
            if (option === "more")
                bar.showMenu(segments)
            else
                bar.pageState.chooseView(option)
        }
    }
}
