import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
// One route of the root navigator: a page (CardRoute) or a dialog, menu or
// picker. A route animates its own entrance and exit; `close()` closes it by
// whatever means (button, barrier, Escape). When it has gone, the request
// that opened it (if any) is reported closed.
FocusScope {
    id: layer
    readonly property bool isRouteLayer: true
    property var navigator: null
    // Opaque routes hide the routes below once they have entered.
    property bool opaque: false
    property bool entered: false
    property bool closing: false
    // Hidden by an opaque route above it (set by the navigator).
    property bool covered: false
    property int requestId: 0
    property string routeLabel: "dialog"
    property bool closed: false
    // Milliseconds the exit animation needs (the navigator keeps the route
    // alive that long).
    property int exitDuration: 300
    // Whether the route takes the keyboard focus when it opens.
    property bool takeFocus: true
    // Called once when the route has gone, before the request is reported closed.
    property var dismissCallback: null

    StackView.visible: closing || !covered

    // A route is modal where it lies: the wheel and the hover that nothing
    // in it takes stop here, so the routes and the page below neither scroll
    // nor light up under it. Presses are left to the route's own barrier.
    // A route on its way out lets them through again.
    MouseArea {
        objectName: "routeInputSink"
        anchors.fill: parent
        z: -1
        enabled: !layer.closing && !layer.closed
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
        onWheel: wheel => { wheel.accepted = true }
    }

    // With the focus on the route itself, Tab enters its first (or last)
    // focusable item; it never leaves the route.
    Keys.onTabPressed: event => { event.accepted = FocusChain.move(layer, true) }
    Keys.onBacktabPressed: event => { event.accepted = FocusChain.move(layer, false) }

    function close() {
        if (navigator)
            navigator.closeRoute(layer)
    }

    function _finish() {
        if (closed)
            return
        closed = true
        if (typeof dismissCallback === "function")
            dismissCallback()
        if (requestId > 0)
            UiBridge.reportClosed(requestId)
    }
    // Off the stack: report the close at once, play the exit animation above
    // the routes that remain, then go.
    StackView.onRemoved: {
        _finish()
        // A route on its way out takes no more input: the pointer and keys
        // go to what remains.
        enabled = false
        z = 1
        // The stack gave back the size it had set: the exit plays at the
        // navigator's size, where the route was.
        Qt.callLater(() => {
            if (layer.parent) {
                layer.width = layer.parent.width
                layer.height = layer.parent.height
            }
            layer.visible = true
        })
        exitTimer.start()
    }
    Component.onDestruction: _finish()
    Timer {
        id: exitTimer
        interval: layer.exitDuration + 30
        onTriggered: layer.destroy()
    }
}
