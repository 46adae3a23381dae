import QtQuick

// Dragging on this area moves the window; a double click maximises or
// restores it.
Item {
    id: root
    default property alias content: holder.data
    Item {
        id: holder
        anchors.fill: parent
    }
    DragHandler {
        target: null
        grabPermissions: PointerHandler.CanTakeOverFromAnything
        onActiveChanged: if (active && root.Window.window) root.Window.window.startSystemMove()
    }
    TapHandler {
        onDoubleTapped: {
            const w = root.Window.window
            if (!w)
                return
            if (w.visibility === Window.Maximized)
                w.showNormal()
            else
                w.showMaximized()
        }
    }
}
