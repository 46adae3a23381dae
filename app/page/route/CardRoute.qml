import QtQuick
import QtQuick.Controls
import Tarvo.Widget
import Tarvo.Route
// The page route of every named push: the page slides in from one full
// width to the right over 400 ms (linear-to-ease-out) over a 0x55000000
// barrier, and leaves the same way with the curve flipped; the page below
// does not move and keeps its state.
//
// A page that names a shared-element tag (`sharedElementTag`) grows instead
// out of the item on screen that carries the same tag (SharedElement.tag):
// the route's frame flies from the item's rectangle to the full route on the
// standard curve while the item's picture fades out and the page, scaled to
// fill the frame, fades in over the item's colour. It shrinks back into the
// item when it closes, if the item is still on screen; without such an item
// it slides.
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

    // The shared-element flight: `grow` runs from 0 (the frame covers the
    // tagged item) to 1 (the frame covers the route).
    readonly property string sharedTag: page && page.sharedElementTag !== undefined ? page.sharedElementTag : ""
    property bool growing: false
    property real grow: 1
    property rect fromRect: Qt.rect(0, 0, 0, 0)
    property color fromColor: "transparent"
    property Item fromItem: null
    // The item's picture is gone by 40 % of the flight; the page shows from
    // 15 % to 65 %.
    readonly property real tileFade: Math.max(0, 1 - grow / 0.4)
    readonly property real pageFade: Math.min(1, Math.max(0, (grow - 0.15) / 0.5))

    function takeFlight(flight) {
        growing = !!flight.grow
        if (!growing)
            return false
        fromRect = flight.rect
        fromColor = flight.color
        fromItem = flight.item
        return true
    }

    Rectangle {
        objectName: "barrier"
        anchors.fill: parent
        color: "#55000000"
        opacity: route.growing ? route.grow : 1 - route.slide
        visible: !route.immediate && opacity > 0
    }
    Item {
        id: holder
        objectName: "routeFrame"
        readonly property real g: route.grow
        x: route.growing ? route.fromRect.x * (1 - g) : route.width * route.slide
        y: route.growing ? route.fromRect.y * (1 - g) : 0
        width: route.growing ? route.fromRect.width + (route.width - route.fromRect.width) * g : route.width
        height: route.growing ? route.fromRect.height + (route.height - route.fromRect.height) * g : route.height
        clip: route.growing

        // The item's colour under the page while it fades in.
        Rectangle {
            anchors.fill: parent
            visible: route.growing
            radius: 16
            color: route.fromColor
        }
        // The page keeps the route's size (no new layout per frame) and is
        // scaled to fill the frame, centred.
        Item {
            id: pageBox
            readonly property real fill: route.growing && route.width > 0 && route.height > 0
                                         ? Math.max(holder.width / route.width, holder.height / route.height) : 1
            width: route.width
            height: route.height
            transformOrigin: Item.TopLeft
            scale: fill
            x: (holder.width - route.width * fill) / 2
            y: (holder.height - route.height * fill) / 2
            opacity: route.growing ? route.pageFade : 1
            Loader {
                id: loader
                anchors.fill: parent
                focus: true
            }
        }
        // The item's picture, scaled the same way, while the item itself is
        // hidden.
        ShaderEffectSource {
            objectName: "sharedElementPicture"
            readonly property real fill: route.fromRect.width > 0 && route.fromRect.height > 0
                                         ? Math.max(holder.width / route.fromRect.width, holder.height / route.fromRect.height) : 1
            visible: route.growing && route.fromItem !== null
            sourceItem: visible ? route.fromItem : null
            hideSource: visible
            width: route.fromRect.width
            height: route.fromRect.height
            transformOrigin: Item.TopLeft
            scale: fill
            x: (holder.width - width * fill) / 2
            y: (holder.height - height * fill) / 2
            opacity: route.tileFade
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
    NumberAnimation {
        id: growIn
        target: route
        property: "grow"
        from: 0
        to: 1
        duration: RouteManager.transitionMs
        easing.type: Easing.Bezier
        easing.bezierCurve: AppTheme.standardCurve
        onFinished: { route.growing = false; route.fromItem = null; route.entered = true }
    }
    NumberAnimation {
        id: shrinkOut
        target: route
        property: "grow"
        to: 0
        duration: RouteManager.transitionMs
        easing.type: Easing.Bezier
        easing.bezierCurve: AppTheme.standardCurve
    }
    // The page below is shown again only once the stack has changed, so the
    // way back is chosen a moment later.
    function leaveNow() {
        if (takeFlight(SharedElements.flight(sharedTag, route))) {
            slide = 0
            shrinkOut.start()
        } else {
            leave.start()
        }
    }
    onClosingChanged: if (closing) {
        enter.stop()
        growIn.stop()
        Qt.callLater(leaveNow)
    }

    Component.onCompleted: {
        loader.setSource(pageUrl, { routeName: routeName, routeArguments: routeArguments || {} })
        if (immediate) {
            entered = true
        } else if (takeFlight(SharedElements.flight(sharedTag, route))) {
            slide = 0
            grow = 0
            growIn.start()
        } else {
            enter.start()
        }
        route.forceActiveFocus()
    }
    onEnteredChanged: if (navigator) navigator.updateCoverage()
}
