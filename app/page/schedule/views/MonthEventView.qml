import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Schedule
// The month view in its event form: the line naming the shown kinds (a tap
// opens their chooser), the weekday header and a six-week grid of event
// cells. The previous and next buttons show while the pointer is over the
// view; a horizontal swipe, Shift+wheel and PageUp/PageDown page too. Tab
// walks the days and their chips week by week.
FocusScope {
    id: view
    objectName: "monthEventView"
    property var pageState
    readonly property alias grid: em

    MonthEventModel { id: em; source: view.pageState }

    // Stays built while the page is hidden (see SchedulePage): as it hides
    // it closes the kinds' chooser, as a new view starts; the grid follows
    // the page's lists and focused day when it shows again.
    Connections {
        target: view.pageState
        function onIsPageVisibleChanged() {
            if (!view.pageState.isPageVisible)
                em.editingShowType = false
        }
    }

    Keys.onPressed: event => {
        if (event.key === Qt.Key_PageUp) { em.page(-1); event.accepted = true }
        else if (event.key === Qt.Key_PageDown) { em.page(1); event.accepted = true }
        else if (event.key === Qt.Key_Escape && em.editingShowType) { em.editingShowType = false; event.accepted = true }
    }

    HoverHandler { id: hover }

    // Header: the shown kinds, or their chooser.
    Item {
        id: header
        width: parent.width
        height: 44
        Interact {
            objectName: "showTypeLine"
            visible: !em.editingShowType
            anchors.verticalCenter: parent.verticalCenter
            width: headerRow.implicitWidth
            height: 28
            focusable: true
            onTap: em.editingShowType = true
            Row {
                id: headerRow
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                opacity: 0.4
                MaterialIcon { glyph: "\ue8f2"; size: 12; color: AppTheme.onSurface; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    text: em.headerText
                    font.pixelSize: 12 * AppTheme.textScale
                    font.family: AppTheme.fontFamily
                    color: AppTheme.onSurface
                }
                MaterialIcon { glyph: "\ue5cc"; size: 12; color: AppTheme.onSurface; anchors.verticalCenter: parent.verticalCenter }
            }
        }
        Row {
            visible: em.editingShowType
            anchors.fill: parent
            spacing: 8
            Interact {
                objectName: "closeShowTypes"
                anchors.verticalCenter: parent.verticalCenter
                width: 20; height: 20
                focusable: true
                ToolTip.visible: hovered
                ToolTip.text: qsTr("关闭|关闭窗口")
                onTap: em.editingShowType = false
                Rectangle {
                    anchors.fill: parent
                    radius: 10
                    color: AppTheme.onSurface
                    opacity: 0.2
                }
                MaterialIcon { anchors.centerIn: parent; glyph: "\ue5cd"; size: 14; color: AppTheme.cardColor }
            }
            Flickable {
                width: parent.width - 28
                height: parent.height
                contentWidth: chooser.width
                flickableDirection: Flickable.HorizontalFlick
                clip: true
                RadioButtonGroup {
                    id: chooser
                    objectName: "showTypeChooser"
                    anchors.verticalCenter: parent.verticalCenter
                    isExpanded: false
                    isMultiSelect: true
                    padding: 6
                    width: implicitWidth
                    selectedIndexes: em.selectedPositions
                    onChanged: indexes => em.chooseShowTypes(indexes)
                    ChooserEntry { glyph: "\ue896"; label: qsTr("待办") }
                    ChooserEntry { glyph: BetterIcons.repeat; label: qsTr("循环待办") }
                    RadioButtonGroupDivider {}
                    ChooserEntry { glyph: "\ue3b5"; label: qsTr("专注记录") }
                    ChooserEntry { glyph: "\ue425"; label: qsTr("专注时长") }
                    RadioButtonGroupDivider {}
                    ChooserEntry { glyph: "\ue8df"; label: qsTr("倒数日") }
                }
            }
        }
    }

    component ChooserEntry: Row {
        property string glyph
        property string label
        spacing: 4
        MaterialIcon { glyph: parent.glyph; size: 14; color: AppTheme.onSurface; anchors.verticalCenter: parent.verticalCenter }
        Text {
            text: parent.label
            font.pixelSize: 12 * AppTheme.textScale
            font.family: AppTheme.fontFamily
            color: AppTheme.onSurface
        }
    }

    // Weekday header and grid; the last week keeps a margin above the
    // window's edge.
    Item {
        id: calendar
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        Row {
            width: parent.width
            height: 24
            Repeater {
                model: 7
                Text {
                    required property int index
                    width: calendar.width / 7
                    horizontalAlignment: Text.AlignHCenter
                    text: FormatHelper.getSingleWeekday(index + 1)
                    font.pixelSize: 12 * AppTheme.textScale
                    font.family: AppTheme.fontFamily
                    color: AppTheme.onSurface
                    opacity: 0.4
                }
            }
        }
        Grid {
            id: cells
            y: 24
            width: parent.width
            height: parent.height - 24
            columns: 7
            Repeater {
                id: cellRepeater
                model: em
                EventCalendarCell {
                    width: cells.width / 7
                    height: cells.height / 6
                    grid: em
                    showFocusBar: em.showFocusBar
                    onEscaped: view.forceActiveFocus()
                    onChipsWanted: chipGrower.start()
                }
            }
        }
        // The days whose chips changed make them in grid order, about 8 ms
        // of days per turn between frames.
        Timer {
            id: chipGrower
            interval: 10
            repeat: true
            onTriggered: {
                const start = Date.now()
                for (let i = 0; i < cellRepeater.count; ++i) {
                    const cell = cellRepeater.itemAt(i)
                    if (!cell || !cell.chipsBehind)
                        continue
                    if (Date.now() - start >= 8)
                        return
                    cell.catchUp()
                }
                stop()
            }
        }
        // Horizontal swipes page.
        DragHandler {
            target: null
            yAxis.enabled: false
            onActiveChanged: if (!active && Math.abs(translation.x) > 60) em.page(translation.x < 0 ? 1 : -1)
        }
        WheelHandler {
            target: null
            acceptedModifiers: Qt.ShiftModifier
            property real pending: 0
            onWheel: event => {
                pending += event.angleDelta.y !== 0 ? event.angleDelta.y : event.angleDelta.x
                if (Math.abs(pending) >= 120) { em.page(pending > 0 ? -1 : 1); pending = 0 }
            }
        }
        Repeater {
            model: [-1, 1]
            Interact {
                required property int modelData
                objectName: modelData < 0 ? "previousMonth" : "nextMonth"
                x: modelData < 0 ? 24 : calendar.width - 24 - width
                anchors.verticalCenter: parent.verticalCenter
                width: 36; height: 36
                z: 5
                opacity: hover.hovered ? 1 : 0
                enabled: opacity > 0
                Behavior on opacity { NumberAnimation { duration: 300 } }
                ToolTip.visible: hovered
                ToolTip.text: modelData < 0 ? qsTr("上一页") : qsTr("下一页")
                onTap: em.page(modelData)
                Rectangle {
                    anchors.fill: parent
                    radius: 8
                    color: AppTheme.cardColor
                    border.width: 1
                    border.color: Qt.rgba(0, 0, 0, 0.1)
                }
                MaterialIcon {
                    anchors.centerIn: parent
                    glyph: modelData < 0 ? "\ue5cb" : "\ue5cc"
                    size: 18
                    color: Global.dynamicColor
                }
            }
        }
    }
}
