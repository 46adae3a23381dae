import QtQuick
import Tarvo.Widget
import Tarvo.Home
import Tarvo.Statistic
// The statistics page (page name "statistic"): the page body over the
// page's records, and the floating button that adds a focus record by hand.
Item {
    id: page
    objectName: "statisticPage"
    property StatisticPageState pageState
    onPageStateChanged: if (pageState) pageState.floatingActionButton = floatingButtons

    StatisticPageBody {
        anchors.fill: parent
        model: page.pageState ? page.pageState.model : null
        onRefreshRequested: page.pageState.refresh()
    }

    Component {
        id: floatingButtons
        Item {
            implicitHeight: 102
            BetterFloatingActionButton {
                objectName: "newRecordButton"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 32
                icon: BetterIcons.add
                tip: qsTr("添加专注记录")
                onTap: page.pageState.createFocusRecord()
            }
        }
    }
}
