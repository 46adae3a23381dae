import QtQuick
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route

// A dialog drawn by a component of the module (UiBridge.showCustomDialog):
// the component fills the window and draws its own barrier and card. It is
// handed this route as `route` (route.close() closes it, route.closing
// starts its exit) when it declares that property. Escape closes it.
RouteLayer {
    id: layer
    objectName: "customDialog"
    routeLabel: "customDialog"
    exitDuration: content && content.exitDuration !== undefined ? content.exitDuration : 300

    property string component
    property var properties: ({})
    property Item content: null

    DialogParts { id: parts }

    Keys.onEscapePressed: event => {
        event.accepted = true
        layer.close()
    }

    Component.onCompleted: {
        content = parts.make(component, layer, properties)
        if (!content) {
            console.warn("no dialog component", component)
            Qt.callLater(layer.close)
            return
        }
        content.anchors.fill = layer
        if (content.route !== undefined)
            content.route = layer
        entered = true
    }
}
