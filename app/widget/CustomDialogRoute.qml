import QtQuick
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route

// A dialog drawn by a component of the module (UiBridge.showCustomDialog):
// the component fills the window and draws its own barrier and card. It is
// handed this route as `route` (route.close() closes it, route.closing
// starts its exit) when it declares that property. Escape closes it, also
// while the component is still being made: it is compiled on the loader
// thread and made between frames, so the window keeps answering meanwhile.
RouteLayer {
    id: layer
    objectName: "customDialog"
    routeLabel: "customDialog"
    exitDuration: content && content.exitDuration !== undefined ? content.exitDuration : 300

    property string component
    property var properties: ({})
    readonly property Item content: loader.item

    Keys.onEscapePressed: event => {
        event.accepted = true
        layer.close()
    }

    Loader {
        id: loader
        anchors.fill: parent
        // What the component focuses keeps the focus inside the route.
        focus: true
        asynchronous: true
        // Closed before it was made: it is not made at all.
        active: layer.entered || !layer.closing
        onLoaded: {
            if (item.route !== undefined)
                item.route = layer
            layer.entered = true
        }
        onStatusChanged: {
            if (status === Loader.Error) {
                console.warn("no dialog component", layer.component)
                Qt.callLater(layer.close)
            }
        }
    }

    Component.onCompleted: {
        if (!component) {
            console.warn("no dialog component")
            Qt.callLater(layer.close)
            return
        }
        loader.setSource(component, properties)
    }
}
