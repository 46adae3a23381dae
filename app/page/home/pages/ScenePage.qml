import QtQuick
import Tarvo.Core
import Tarvo.Home
// The focus home page (page name "scene") as the shell holds it until the
// focus-home page itself comes: the greeting of the hour and the quick-focus
// button.
Item {
    id: page
    objectName: "scenePage"
    property ScenePageState pageState
    onPageStateChanged: if (pageState) pageState.floatingActionButton = floatingButtons

    HomePageHeader {
        title: Global.largeTitle !== "" ? Global.largeTitle : qsTr("场景")
        subtitle: Global.largeTitle !== "" ? qsTr("场景") : ""
    }

    Component {
        id: floatingButtons
        Item {
            implicitHeight: 102
            HomeActionButton {
                objectName: "quickFocusButton"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 24
                glyph: "\ue425"
                onTap: page.pageState.quickFocus("正计时", 0)
            }
        }
    }
}
