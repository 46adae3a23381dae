import QtQuick
import Tarvo.Route
import Tarvo.Box
// A home with one focus-mode tile in a clipped list and a layer the routes
// open on.
Rectangle {
    width: 800
    height: 600
    color: AppTheme.scaffoldBackground
    property alias tile: tile
    property alias list: list
    property alias routeLayer: routeLayer
    property string tileTag: "mode-1"
    Flickable {
        id: list
        objectName: "list"
        x: 40
        y: 120
        width: 400
        height: 300
        clip: true
        contentHeight: 2000
        BoxItemFocusModeContent {
            id: tile
            x: 60
            y: 80
            width: 180
            height: 120
            content: ({ name: "阅读", summary: "共 2小时", fill: "#3F51B5", textColor: "white",
                        iconColor: "white", heroTag: tileTag })
        }
    }
    Item {
        id: routeLayer
        anchors.fill: parent
    }
}
