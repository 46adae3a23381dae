import QtQuick
import Tarvo.Core
import Tarvo.Home
import Tarvo.ScenePage
// The focus home page (page name "scene"): the scene page view of its
// model, and the page's two floating buttons for the shell's slot.
Item {
    id: page
    objectName: "scenePage"
    property ScenePageState pageState
    onPageStateChanged: if (pageState) pageState.floatingActionButton = floatingButtons

    ScenePageView {
        anchors.fill: parent
        model: page.pageState ? page.pageState.model : null
    }

    Component {
        id: floatingButtons
        SceneFloatingButtons { model: page.pageState ? page.pageState.model : null }
    }
}
