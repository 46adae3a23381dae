import QtQuick
import Tarvo.Route
import Tarvo.Me
import Tarvo.Home
// The me page (page name "me") as the shell holds it until the me page
// comes: the account's avatar and name. It has no floating button.
Item {
    id: page
    objectName: "mePage"
    property MePageState pageState
    property MyHomePageState homeState
    onPageStateChanged: if (pageState) pageState.floatingActionButton = null

    HomePageHeader {
        title: qsTr("我的")
        subtitle: ""
    }

    Row {
        x: 24
        y: 96
        spacing: 12
        AccountHeadWidget {
            anchors.verticalCenter: parent.verticalCenter
            size: 40
            tag: "head"
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: page.homeState ? page.homeState.accountTitle : ""
            font.family: AppTheme.fontFamily
            font.pixelSize: 16 * AppTheme.textScale
            color: AppTheme.bodyTextColor
        }
    }
}
