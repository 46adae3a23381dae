import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Box
import Tarvo.ScenePage
import Tarvo.Schedule
import Tarvo.Home
// The todo search: "返回日程", the search field (it reports 500 ms after
// the last edit), the number of results and the todos found, each of which
// a swipe deletes.
FocusScope {
    id: view
    objectName: "searchView"
    property SchedulePageState pageState
    // Room kept free under the end of the list for the page's floating
    // button, so that the last cards and their buttons scroll clear of it.
    property real bottomRoom: 0
    readonly property SearchViewState state: pageState ? pageState.search : null

    Column {
        id: top
        x: 16
        width: parent.width - 32
        Item { width: 1; height: 8 }
        Interact {
            objectName: "searchBack"
            width: backRow.implicitWidth + 8
            height: 28
            focusable: true
            onTap: view.state.leave()
            Row {
                id: backRow
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                opacity: 0.6
                MaterialIcon { glyph: "\ue5c4"; size: 18; color: AppTheme.onSurface; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    text: qsTr("返回日程")
                    color: AppTheme.onSurface
                    font.pixelSize: 14 * AppTheme.textScale
                    font.family: AppTheme.fontFamily
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
        Item { width: 1; height: 12 }
        SearchCard {
            id: searchCard
            width: parent.width
            shown: view.state ? view.state.isSearchMode : false
            showBorder: true
            bottomMargin: 8
            onSearchChanged: text => view.state.search(text)
            Component.onCompleted: forceActiveFocus()
        }
        Text {
            objectName: "searchCount"
            text: view.state ? view.state.countText : ""
            color: AppTheme.onSurface
            opacity: 0.4
            font.pixelSize: 12 * AppTheme.textScale
            font.family: AppTheme.fontFamily
        }
        Item { width: 1; height: 8 }
    }
    // Gives the result rows their cards, a few a turn.
    RowPacer {
        id: cardPacer
        view: results
    }
    ListView {
        id: results
        objectName: "searchResults"
        anchors.top: top.bottom
        anchors.bottom: parent.bottom
        x: 16
        width: parent.width - 32
        clip: true
        bottomMargin: view.bottomRoom
        boundsBehavior: Flickable.DragAndOvershootBounds
        reuseItems: true
        ScrollBar.vertical: ScrollBar {
            objectName: "searchResultsScrollBar"
            // Hidden while a sheet or dialog is over the page (a found todo
            // opened): the bar, which stays a while after a scroll, would
            // be left along the results under it.
            visible: RouteManager.stack.length <= 1
        }
        model: view.state ? view.state.model : null
        // The height of a row whose card is not made yet: that of the last
        // card made (a one-line todo's at first). The list then makes as
        // many rows as fit, not as many as fit at the height of empty ones.
        property real rowEstimate: 64
        // More rows as the list nears its end.
        onAtYEndChanged: if (atYEnd && view.state) view.state.showMore()
        // Each row is a light slot holding its place until its card takes
        // it. The cards are made (or given their todo) between frames, in
        // small pieces, the rows in sight first (cardPacer): results that
        // arrive together never build their cards in one frame. Rows that
        // leave (scrolled away, or a new text's) are kept for the rows that
        // come and show their todos on the cards made already.
        delegate: Item {
            id: slot
            objectName: "searchRow"
            required property var modelData
            readonly property Item row: card.item
            readonly property real rowHeight: row ? row.implicitHeight : 0
            // The row took its place: its card has shown its content once
            // (or is one that shows nothing). From then on the slot follows
            // the row's height, down to nothing as a deleted row folds away.
            property bool placed: false
            readonly property bool ready: row !== null && current && (rowHeight > 0 || !row.visible)
            onReadyChanged: if (ready) placed = true
            // Kept aside for a row to come: out of sight and out of the
            // keyboard's way.
            property bool pooled: false
            ListView.onPooled: pooled = true
            ListView.onReused: pooled = false
            visible: !pooled
            width: results.width
            height: placed ? rowHeight + (rowHeight > 0 ? 16 : 0) : results.rowEstimate
            onRowHeightChanged: if (placed && rowHeight > 0) results.rowEstimate = rowHeight + 16
            // The card is made in two of the row's turns (made, set by the
            // pacer): the row with the card's frame, then its content. A
            // slot that comes to hold another todo (a kept slot reused)
            // hides its card until its next turn hands the card the todo;
            // its own todo changed is shown at once.
            property var cardData: null
            property bool filled: false
            // The card shows the slot's todo, content and all.
            property bool current: false
            property bool made: false
            Component.onCompleted: cardPacer.ask(slot)
            onMadeChanged: {
                if (!made)
                    return
                made = false
                if (cardData === null) {
                    cardData = modelData
                    cardPacer.ask(slot)
                    return
                }
                if (cardData !== modelData)
                    cardData = modelData
                filled = true
                current = true
            }
            onModelDataChanged: {
                if (!current)
                    return
                if (cardData && modelData && cardData.uuid === modelData.uuid) {
                    cardData = modelData
                } else {
                    current = false
                    cardPacer.ask(slot)
                }
            }
            Loader {
                id: card
                y: 8
                width: parent.width
                active: slot.cardData !== null
                visible: slot.current
                sourceComponent: ScheduleSwipeDeleteRow {
                    boxData: slot.cardData
                    noPadding: true
                    rowState: view.state
                    // Made in the row's turns.
                    asyncContent: false
                    holdContent: !slot.filled
                }
            }
        }
    }
}
