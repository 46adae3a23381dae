import QtQuick
import Tarvo.Home
// The statistics page (page name "statistic") as the shell holds it until
// the statistics cards come: its title and the button that adds a focus
// record by hand.
Item {
    id: page
    objectName: "statisticPage"
    property StatisticPageState pageState
    onPageStateChanged: if (pageState) pageState.floatingActionButton = floatingButtons

    HomePageHeader {
        title: qsTr("统计")
        subtitle: ""
    }

    Component {
        id: floatingButtons
        Item {
            implicitHeight: 102
            HomeActionButton {
                objectName: "newRecordButton"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 24
                glyph: "\ue145"
                onTap: page.pageState.createFocusRecord()
            }
        }
    }
}
