import QtQuick
import Tarvo.Core
import Tarvo.Home
import Tarvo.Me
import Tarvo.Vorrin
// The focus home page (page name "scene") as the shell holds it until the
// focus-home page itself comes: the greeting of the hour, the daily check-in
// card (while CheckInCardVisibility.shown), the theme market's card and the
// quick-focus button.
Item {
    id: page
    objectName: "scenePage"
    property ScenePageState pageState
    onPageStateChanged: if (pageState) pageState.floatingActionButton = floatingButtons

    HomePageHeader {
        id: header
        title: Global.largeTitle !== "" ? Global.largeTitle : qsTr("场景")
        subtitle: Global.largeTitle !== "" ? qsTr("场景") : ""
    }

    Flickable {
        id: cards
        anchors.top: header.bottom
        anchors.topMargin: 16
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        contentHeight: cardColumn.height + 120
        clip: true
        Column {
            id: cardColumn
            x: 24
            width: Math.min(cards.width - 48, 560)
            spacing: 16
            Loader {
                objectName: "checkInCardSlot"
                width: parent.width
                active: CheckInCardVisibility.shown
                visible: active
                sourceComponent: CheckInCard { }
            }
            VorrinMarketCard { width: parent.width }
        }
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
