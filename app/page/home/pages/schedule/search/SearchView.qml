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
        ScrollBar.vertical: ScrollBar { }
        model: view.state ? view.state.model : null
        // More rows as the list nears its end.
        onAtYEndChanged: if (atYEnd && view.state) view.state.showMore()
        delegate: Item {
            required property var modelData
            width: results.width
            height: row.implicitHeight + (row.implicitHeight > 0 ? 16 : 0)
            ScheduleSwipeDeleteRow {
                id: row
                y: 8
                width: parent.width
                boxData: parent.modelData
                noPadding: true
                rowState: view.state
            }
        }
    }
}
