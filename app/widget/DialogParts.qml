import QtQuick
import Tarvo

// Builds dialog parts given as a Component or as the name (or URL) of a
// component of the module.
QtObject {
    function componentUrl(name) {
        if (name.indexOf(":") >= 0 || name.endsWith(".qml"))
            return name
        return "qrc:/qt/qml/Tarvo/" + name + ".qml"
    }
    function make(spec, parent, properties) {
        if (!spec)
            return null
        let component = spec
        if (typeof spec === "string")
            component = Qt.createComponent(componentUrl(spec))
        if (!component || typeof component.createObject !== "function")
            return null
        if (component.status === Component.Error) {
            console.warn(component.errorString())
            return null
        }
        return component.createObject(parent, properties || {})
    }
}
