import QtQuick
import QtQuick.Controls
import Tarvo.Route
// The page route of every named push: the page slides in from one full
// width to the right over 400 ms (linear-to-ease-out) over a 0x55000000
// barrier, and leaves the same way with the curve flipped; the page below
// does not move and keeps its state.
RouteLayer {
    id: route
    opaque: true
    routeLabel: routeName
    exitDuration: RouteManager.transitionMs
    property string routeName
    property var routeArguments: ({})
    property string pageUrl
    // No entrance animation (the first route).
    property bool immediate: false
    readonly property Item page: loader.item
    property real slide: immediate ? 0 : 1

    Rectangle {
        objectName: "barrier"
        anchors.fill: parent
        color: "#55000000"
        opacity: 1 - route.slide
        visible: !route.immediate && opacity > 0
    }
    Item {
        id: holder
        width: route.width
        height: route.height
        x: route.width * route.slide
        Loader {
            id: loader
            anchors.fill: parent
            focus: true
        }
    }

    NumberAnimation {
        id: enter
        target: route
        property: "slide"
        from: 1
        to: 0
        duration: RouteManager.transitionMs
        easing.type: Easing.Bezier
        easing.bezierCurve: AppTheme.linearToEaseOutCurve
        onFinished: route.entered = true
    }
    NumberAnimation {
        id: leave
        target: route
        property: "slide"
        to: 1
        duration: RouteManager.transitionMs
        easing.type: Easing.Bezier
        easing.bezierCurve: AppTheme.easeInToLinearCurve
    }
    onClosingChanged: if (closing) { enter.stop(); leave.start() }

    Component.onCompleted: {
        loader.setSource(pageUrl, { routeName: routeName, routeArguments: routeArguments || {} })
        if (immediate)
            entered = true
        else
            enter.start()
        route.forceActiveFocus()
    }
    onEnteredChanged: if (navigator) navigator.updateCoverage()
}
