import QtQuick
import Tarvo.Route
// A page that asks to go as soon as its route gives it a size, which the
// navigator does while it pushes the route.
Item {
    objectName: "popsWhenSized"
    property string routeName
    property var routeArguments: ({})
    property bool asked: false
    onWidthChanged: {
        if (width > 0 && !asked) {
            asked = true
            RouteManager.pop()
        }
    }
}
