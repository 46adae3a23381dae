import QtQuick
import QtQuick.Controls
import Tarvo.PageStructure
import Tarvo.Route
// Stands in for a route whose page is not part of the app yet: an empty
// page with the route's title.
PageStructure {
    title: RouteManager.routeTitle(routeName)
    backButtonType: routeName === "/" ? BackButtonType.None : BackButtonType.Back
    Item {
        width: parent.width
        height: 1
    }
}
