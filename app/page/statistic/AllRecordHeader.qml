import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Statistic
// The head of the record list: the title with the search button, the
// search field, the kind control and the range row, and the empty notice.
Column {
    id: root
    objectName: "allRecordHeader"
    property AllRecordCardState cardState
    spacing: 8

    Item {
        width: parent.width
        height: 28
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("记录|列表")
            font.pixelSize: 16 * AppTheme.textScale
            color: AppTheme.bodyTextColor
        }
        Interact {
            objectName: "recordSearchButton"
            focusable: true
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: searchRow.implicitWidth + 20
            height: 26
            onTap: root.cardState.isSearchVisible = !root.cardState.isSearchVisible
            Rectangle {
                anchors.fill: parent
                radius: 13
                color: Qt.rgba(AppTheme.onSurface.r, AppTheme.onSurface.g, AppTheme.onSurface.b, 0.06)
            }
            Row {
                id: searchRow
                anchors.centerIn: parent
                spacing: 4
                opacity: 0.6
                MaterialIcon { anchors.verticalCenter: parent.verticalCenter; glyph: "\ue8b6"; size: 14 }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("搜索")
                    font.pixelSize: 12 * AppTheme.textScale
                    color: AppTheme.bodyTextColor
                }
            }
        }
    }
    Item {
        width: parent.width
        height: root.cardState.isSearchVisible ? 64 : 0
        clip: true
        opacity: root.cardState.isSearchVisible ? 1 : 0
        Behavior on height { NumberAnimation { duration: 300 } }
        Behavior on opacity { NumberAnimation { duration: 300 } }
        // The search card: a search icon and the field in a bordered,
        // rounded box.
        Rectangle {
            id: searchBox
            objectName: "recordSearchBox"
            y: 8
            width: parent.width
            height: 48
            radius: 16
            transformOrigin: Item.Top
            scale: root.cardState.isSearchVisible ? 1 : 0.7
            Behavior on scale { NumberAnimation { duration: 300 } }
            color: AppTheme.dark ? Qt.rgba(1, 1, 1, 0.1) : Qt.rgba(1, 1, 1, 0.6)
            border.width: 1
            border.color: ColorHelper.withAlpha(AppTheme.onSurface, 0.1)
            MaterialIcon {
                id: searchIcon
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                glyph: "\ue8b6"
                size: 20
                color: AppTheme.bodyTextColor
                opacity: 0.4
            }
            TextField {
                id: searchField
                objectName: "recordSearchField"
                anchors.left: searchIcon.right
                anchors.leftMargin: 8
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                placeholderText: qsTr("搜索")
                background: null
                enabled: root.cardState.isSearchVisible
                onTextEdited: root.cardState.typeSearch(text)
                Keys.onEscapePressed: root.cardState.isSearchVisible = false
                Connections {
                    target: root.cardState
                    function onSearchChanged() {
                        if (!root.cardState.isSearchVisible)
                            searchField.clear()
                        else
                            searchField.forceActiveFocus()
                    }
                }
            }
        }
    }
    Column {
        width: parent.width
        spacing: 4
        opacity: root.cardState.isSearchVisible ? 0.2 : 1
        enabled: !root.cardState.isSearchVisible
        Behavior on opacity { NumberAnimation { duration: 300 } }
        StatisticSegments {
            anchors.horizontalCenter: parent.horizontalCenter
            value: root.cardState.rangeKind
            options: [{value: 0, text: qsTr("周")}, {value: 1, text: qsTr("月")}, {value: 2, text: qsTr("季")}, {value: 3, text: qsTr("年")}]
            onSelected: option => root.cardState.chooseKind(option)
        }
        StatisticRangeNavigator { cardState: root.cardState }
    }
    // The records are being read or picked: a spinner until they come,
    // never the empty notice or the rows of other records.
    Item {
        objectName: "recordsWaiting"
        visible: root.cardState.waiting
        width: parent.width
        height: 96
        BusyIndicator {
            anchors.centerIn: parent
            width: 32
            height: 32
            running: parent.visible
        }
    }
    Column {
        objectName: "recordEmpty"
        visible: root.cardState.shownCount === 0 && !root.cardState.waiting
        width: parent.width
        opacity: 0.2
        topPadding: 16
        bottomPadding: 16
        MaterialIcon { anchors.horizontalCenter: parent.horizontalCenter; glyph: "\ue156"; size: 64 }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("该时段无专注记录")
            color: AppTheme.bodyTextColor
        }
    }
}
