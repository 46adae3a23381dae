import QtQuick
// Builds dialog parts given as a Component or as the URL of a component
// (C++ callers name one with QmlComponent::url).
QtObject {
    function make(spec, parent, properties) {
        if (!spec)
            return null
        let component = spec
        if (typeof spec === "string")
            component = Qt.createComponent(spec)
        if (!component || typeof component.createObject !== "function")
            return null
        if (component.status === Component.Error) {
            console.warn(component.errorString())
            return null
        }
        return component.createObject(parent, properties || {})
    }
}
