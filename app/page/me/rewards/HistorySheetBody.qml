import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.PageStructure
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Me

// The body of a "记录" sheet: the history rows, newest first, each a
// one-row form (the item tile or a check mark, the title and the time).
// The next page is asked for when the list is scrolled within 100 of its
// end; the first page when the sheet opens.
Item {
    id: root
    // "backpack" (item changes) or "task" (claimed tasks).
    property string historyKind: "backpack"
    readonly property var model: historyKind === "task" ? taskModel : backpackModel

    implicitHeight: 440
    height: implicitHeight

    BackpackHistoryModel { id: backpackModel }
    TaskHistoryModel { id: taskModel }

    Component.onCompleted: root.model.requestMore()

    ListView {
        id: list
        objectName: "historyList"
        anchors.fill: parent
        clip: true
        model: root.model
        spacing: 16
        boundsBehavior: Flickable.DragAndOvershootBounds
        activeFocusOnTab: true
        focus: true
        keyNavigationEnabled: true
        ScrollBar.vertical: ScrollBar {}
        readonly property real distanceToEnd: contentHeight - (contentY - originY) - height
        onDistanceToEndChanged: if (count > 0 && distanceToEnd < 100) root.model.requestMore()

        delegate: SettingItemGroupWidget {
            id: rowView
            required property string title
            required property string subtitle
            required property int itemId
            required property real amount
            required property bool hasItem
            width: list.width
            groups: [
                SettingItemGroup {
                    SettingItem {
                        title: rowView.title
                        subtitle: rowView.subtitle
                        icon: "\ue92d"
                        leftWidget: rowView.hasItem ? itemTile : null
                    }
                }
            ]
            Component {
                id: itemTile
                ItemWidget {
                    width: 44
                    height: 44
                    itemId: rowView.itemId
                    amount: rowView.amount
                    showAmount: true
                    imageSize: 32
                    imageMargin: 8
                }
            }
        }

        Label {
            anchors.centerIn: parent
            visible: list.count === 0 && !root.model.loading
            text: qsTr("暂无记录")
            opacity: 0.4
            font.pixelSize: 14 * AppTheme.textScale
        }
        BusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            running: root.model.loading
            visible: running
            width: 32
            height: 32
        }
    }
}
