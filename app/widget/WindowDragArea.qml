import QtQuick

// Pressing on this area moves the window. The move is handed to the window
// manager at the press, so the release always ends it: handed over only
// after the pointer has travelled, some window managers keep moving the
// window after the release (it follows the pointer until Escape and takes
// the next clicks). Where the window system cannot move windows itself, the
// area moves the window by the pointer's travel. A double click maximises or
// restores the window unless `maximizeOnDoubleClick` is off.
MouseArea {
    id: root
    default property alias content: holder.data
    property bool maximizeOnDoubleClick: true
    property point _last
    property bool _manual: false

    acceptedButtons: Qt.LeftButton

    Item {
        id: holder
        anchors.fill: parent
    }

    onPressed: mouse => {
        const w = root.Window.window
        root._manual = !(w && w.startSystemMove())
        root._last = root.mapToGlobal(mouse.x, mouse.y)
    }
    onPositionChanged: mouse => {
        const w = root.Window.window
        if (!root._manual || !root.pressed || !w)
            return
        const now = root.mapToGlobal(mouse.x, mouse.y)
        w.x += now.x - root._last.x
        w.y += now.y - root._last.y
        root._last = now
    }
    onDoubleClicked: {
        const w = root.Window.window
        if (!root.maximizeOnDoubleClick || !w)
            return
        if (w.visibility === Window.Maximized)
            w.showNormal()
        else
            w.showMaximized()
    }
}
