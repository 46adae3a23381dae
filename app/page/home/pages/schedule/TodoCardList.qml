import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Box
import Tarvo.Home
import Tarvo.Schedule
// One of the five display lists under the calendar as a card: the header
// (title, fold arrow, undone badge, add and more buttons), the item cards
// with the "show done" switch line, and the empty note. A row swiped to the
// start shows "删除" (a long swipe deletes at once); the Delete key and the
// row's hover menu do the same. The whole card takes dropped todos (due on
// the list's day) and dropped text (a new todo).
Item {
    id: root
    property SchedulePageState pageState
    property int listIndex: 1
    readonly property var titles: [qsTr("已过"), qsTr("今天"), qsTr("明天"), qsTr("近期"), qsTr("未来")]
    // The scroll view holding the lists: rows are built as the end of the
    // built ones comes near its bottom edge, a page at a time.
    property Flickable viewport
    readonly property int pageSize: 30
    // Whether the list may be in sight when the view appears: only then is
    // its first page built at once.
    property bool startsInReach: true
    // The view has shown a frame, so positions are laid out: from then on
    // pages come as the list's end nears the bottom of the view.
    property bool settled: true
    // The rows asked for (pages of pageSize), and those made so far: the
    // rows are made one at a time between frames up to the rows asked for,
    // so a page of rows never holds the window. A folded list makes none.
    property int wantedCount: 0
    property int shownCount: 0
    readonly property int targetCount: expanded ? Math.min(wantedCount, total) : 0
    // Shared by the lists of one view: it gives the lists their next row in
    // a turn after each frame (the lists in sight first), the rows of all
    // the lists within one budget.
    property RowPacer rowPacer: null
    // Set by the pacer: this list's turn for its next row.
    property bool made: false
    Component.onCompleted: restart()
    // Back to a new list's rows: its first page when it may be in sight
    // at once, else none until it comes near; a list out of reach that
    // has rows keeps its first page (letting them go as the page hides
    // only to make them again as it comes near held the window).
    function restart() {
        wantedCount = startsInReach ? pageSize : Math.min(wantedCount, pageSize)
        shownCount = Math.min(shownCount, targetCount)
    }
    // A row is made whole in its turn (its height counts for the pages that
    // follow); the list asks again while it has rows to make. Rows wait for
    // the view's first frame: a view coming back shows itself first.
    onMadeChanged: {
        if (!made)
            return
        made = false
        if (!settled)
            return
        if (shownCount < targetCount)
            ++shownCount
        askForRow()
    }
    onSettledChanged: askForRow()
    function askForRow() {
        if (shownCount >= targetCount || !settled)
            return
        if (rowPacer)
            rowPacer.ask(root)
        else
            shownCount = targetCount
    }
    // Rows that went (the list folded or shorter) go at once; the ones to
    // come wait for their turns.
    onTargetCountChanged: {
        if (shownCount > targetCount)
            shownCount = targetCount
        askForRow()
    }
    onRowPacerChanged: askForRow()
    // The list's rows, kept up to date in place: a refresh rebuilds only the
    // rows that changed.
    readonly property var listModel: pageState ? pageState.displayModel(listIndex) : null
    readonly property int total: listModel ? listModel.total : 0
    Binding {
        target: root.listModel
        when: root.listModel !== null
        property: "limit"
        value: root.shownCount
    }
    // Near the view's bottom once the rows asked for are made: the next
    // page is asked for (and again while the end stays near). The end is
    // judged only with the rows made so far built and laid out: a row's
    // card can still be on its way (made between frames), and the list
    // has its height only after the window's next frame. A list judged
    // before looks as short as without them and asked page after page
    // (hundreds of rows, let go of all at once as the page hid).
    readonly property bool nearEnd: !!viewport && settled && expanded && wantedCount < total
                                    && shownCount >= Math.min(wantedCount, total)
                                    && y + height - viewport.contentY < viewport.height + 600
    property bool endCheckDue: false
    onNearEndChanged: if (nearEnd) endCheckDue = true
    Connections {
        target: root.endCheckDue ? root.Window.window : null
        function onFrameSwapped() {
            root.endCheckDue = false
            root.showMore()
        }
    }
    // Whether every row made so far has its card built.
    function rowsBuilt() {
        if (rowRepeater.count < shownCount)
            return false
        for (let i = 0; i < shownCount; ++i)
            if (!rowRepeater.itemAt(i))
                return false
        return true
    }
    function showMore() {
        if (!nearEnd)
            return
        // Judged again after a later frame, once the rows are built.
        if (!rowsBuilt()) {
            endCheckDue = true
            return
        }
        wantedCount += pageSize
    }
    readonly property int undone: pageState ? pageState.displayUndoneCount[listIndex] || 0 : 0
    readonly property bool expanded: pageState ? !!pageState.displayExpanded[listIndex] : false
    readonly property bool showDone: pageState ? !!pageState.displayShowDone[listIndex] : false
    objectName: "todoCardList" + listIndex
    implicitHeight: card.height + 8

    ScheduleRowDeleter { id: deleter }

    // The card lies on the page in the surface colour (as sheets do), and
    // its rows are cards of the card colour on it: in light mode a card of
    // the card colour would be white on the white page.
    BetterCard {
        id: card
        objectName: "listCard"
        color: AppTheme.surface
        x: 16
        width: parent.width - 32
        height: content.implicitHeight + 24
        Column {
            id: content
            x: 12; y: 12
            width: card.width - 24
            spacing: 6

            Item {
                width: parent.width
                height: 32
                opacity: root.undone === 0 ? 0.2 : 1
                Behavior on opacity { NumberAnimation { duration: 300 } }
                Interact {
                    id: headerTap
                    objectName: "listHeader"
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    width: headerRow.implicitWidth; height: 32
                    focusable: true
                    onTap: root.pageState.setDisplayExpanded(root.listIndex, !root.expanded)
                    Row {
                        id: headerRow
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6
                        Text {
                            text: root.titles[root.listIndex]
                            font.pixelSize: 16 * AppTheme.textScale
                            font.family: AppTheme.fontFamily
                            color: AppTheme.onSurface
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        MaterialIcon {
                            glyph: "\ue5cf"
                            rotation: root.expanded ? 0 : -90
                            Behavior on rotation { NumberAnimation { duration: 300 } }
                            color: AppTheme.onSurface
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Rectangle {
                            objectName: "undoneBadge"
                            visible: root.undone !== 0
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.max(18, badgeText.implicitWidth + 8); height: 18; radius: 9
                            color: root.listIndex === 0 ? "#F44336" : ColorHelper.withAlpha(AppTheme.onSurface, 0.05)
                            Text {
                                id: badgeText
                                anchors.centerIn: parent
                                text: root.undone
                                font.pixelSize: 11 * AppTheme.textScale
                                color: root.listIndex === 0 ? "white" : AppTheme.onSurface
                                opacity: root.listIndex === 0 ? 1 : 0.6
                            }
                        }
                    }
                }
                Row {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    Interact {
                        objectName: "listAddButton"
                        width: 28; height: 28
                        focusable: true
                        ToolTip.visible: hovered
                        ToolTip.text: qsTr("新建待办")
                        onTap: root.pageState.addTodoToList(root.listIndex)
                        MaterialIcon { anchors.centerIn: parent; glyph: BetterIcons.add; color: AppTheme.onSurface }
                    }
                    Interact {
                        id: moreButton
                        objectName: "listMoreButton"
                        width: 28; height: 28
                        focusable: true
                        ToolTip.visible: hovered
                        ToolTip.text: qsTr("更多")
                        onTap: PopupMenuHelper.show(moreButton, [
                            { title: qsTr("标为已完成"), onTap: () => root.pageState.markListDone(root.listIndex) },
                            { title: qsTr("删除已完成任务"), onTap: () => root.pageState.deleteListDone(root.listIndex) }
                        ])
                        MaterialIcon { anchors.centerIn: parent; glyph: BetterIcons.more; color: AppTheme.onSurface }
                    }
                }
            }

            Column {
                visible: root.expanded
                width: parent.width
                spacing: 6
                Repeater {
                    id: rowRepeater
                    model: root.listModel
                    Column {
                        id: row
                        required property var modelData
                        required property bool done
                        required property bool firstDone
                        width: content.width
                        spacing: 4
                        Interact {
                            visible: row.firstDone
                            width: parent.width; height: 28
                            focusable: true
                            opacity: 0.6
                            onTap: root.pageState.setDisplayShowDone(root.listIndex, !root.showDone)
                            Row {
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 6
                                MaterialIcon { glyph: "\ue86c"; size: 14; color: AppTheme.onSurface }
                                Text { text: qsTr("显示已完成待办"); font.pixelSize: 12 * AppTheme.textScale; color: AppTheme.onSurface; font.family: AppTheme.fontFamily }
                                MaterialIcon { glyph: "\ue5cf"; size: 14; rotation: root.showDone ? 0 : -90; color: AppTheme.onSurface }
                            }
                        }
                        // Hidden done rows are not built.
                        Loader {
                            active: !row.done || root.showDone
                            visible: active
                            width: parent.width
                            height: item ? item.implicitHeight : 0
                            sourceComponent: ScheduleSwipeDeleteRow {
                                objectName: "listRow"
                                boxData: row.modelData
                                transparentBackground: false
                                // Pages come as the list's end nears the
                                // view's bottom: rows have their height at once.
                                asyncContent: false
                                rowState: deleter
                            }
                        }
                    }
                }
                Column {
                    objectName: "listEmptyNote"
                    visible: root.undone === 0
                    width: parent.width
                    opacity: 0.4
                    spacing: 4
                    MaterialIcon { anchors.horizontalCenter: parent.horizontalCenter; glyph: "\ue156"; size: 48; color: AppTheme.onSurface }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: root.total > 0 ? qsTr("已完成所有任务") : qsTr("无任务")
                        font.pixelSize: 18 * AppTheme.textScale; color: AppTheme.onSurface; font.family: AppTheme.fontFamily
                    }
                    Text {
                        objectName: "listCount"
                        visible: root.total > 0
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: qsTr("共 %n 项任务", "", root.total)
                        font.pixelSize: 12 * AppTheme.textScale; opacity: 0.6; color: AppTheme.onSurface; font.family: AppTheme.fontFamily
                    }
                }
            }
        }
    }

    DropArea {
        id: drop
        anchors.fill: card
        property bool acceptable: true
        // The drop takes the action the drag offers (a card: a move).
        onEntered: drag => {
            acceptable = (drag.source && drag.source.dragLocalData !== undefined) || drag.hasText
            if (acceptable)
                drag.accept(BoxItemDrop.dropAction(drag.supportedActions))
            else
                drag.accepted = false
        }
        onDropped: drop => {
            if (drop.source && drop.source.dragLocalData !== undefined)
                root.pageState.dropOnList(drop.source.dragLocalData, root.listIndex)
            else if (drop.hasText)
                root.pageState.dropTextOnList(drop.formats, drop.text, root.listIndex)
            drop.accept(BoxItemDrop.dropAction(drop.supportedActions))
        }
    }
    Rectangle {
        anchors.fill: card
        radius: 16
        color: "transparent"
        border.width: 4
        border.color: drop.containsDrag ? (drop.acceptable ? Global.dynamicColor : "grey") : "transparent"
        Behavior on border.color { ColorAnimation { duration: 300 } }
    }
}
