import QtQuick
import Tarvo.Core
import Tarvo.Home
// The schedule's four-quadrant view: the quadrant card over the page.
FocusScope {
    id: view
    objectName: "fourQuadrantView"
    property SchedulePageState pageState
    // Stays built while the page is hidden (see SchedulePage).
    ViewCardFourQuadrant {
        anchors.fill: parent
        anchors.topMargin: 8
        anchors.bottomMargin: 16
        pageState: view.pageState
    }
}
