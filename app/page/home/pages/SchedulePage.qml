import QtQuick
import Tarvo.Core
import Tarvo.Home
// The schedule page (page name "schedule") as the shell holds it until the
// schedule views come: its title, the selected day and the new-todo button.
Item {
    id: page
    objectName: "schedulePage"
    property SchedulePageState pageState
    onPageStateChanged: if (pageState) pageState.floatingActionButton = floatingButtons

    HomePageHeader {
        title: qsTr("日程")
        subtitle: page.pageState ? FormatHelper.getFriendlyDateTime(page.pageState.selectedDay, false) : ""
    }

    Component {
        id: floatingButtons
        Item {
            implicitHeight: 102
            HomeActionButton {
                objectName: "newTodoButton"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 24
                glyph: "\ue145"
                onTap: page.pageState.addTodoForToday()
            }
        }
    }
}
