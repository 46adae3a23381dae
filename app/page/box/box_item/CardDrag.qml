import QtQuick
// The drag of an item card (BoxItemWidget, FocusModeCard), placed inside the
// card's frame. It runs inside the window as a Qt Quick drag of the
// pointer's spot (this item): the drop targets (DropAreas) get its moves and
// its drop from the pointer events themselves, in their order, so a release
// that follows at once, or while the window is busy, still drops where it
// happened. Only when the pointer leaves the window does the platform drag
// of the frame take over, for other programs (the item's "tarvo://" text);
// it runs until its drop inside startDrag(), and is started from the
// handler, not bound to it, since a binding would be evaluated again inside
// itself when the handler lets go.
//
// The frame declares its platform drag (Drag.dragType None, the actions,
// the text, and dragStarted/dragFinished telling the card); the handler is
// the card's DragHandler, inside an item that fills the frame.
Item {
    id: point
    objectName: "cardDragPoint"
    // The card's frame: the source the drop targets read (dragLocalData).
    property Item sourceFrame
    property DragHandler handler
    // The card's BoxItemCard.
    property QtObject card
    // A drag of the card runs (the pointer's own, inside the window).
    readonly property bool dragging: Drag.active
    property bool platformDragging: false

    width: 1
    height: 1
    x: handler ? handler.centroid.position.x : 0
    y: handler ? handler.centroid.position.y : 0
    Drag.source: sourceFrame
    Drag.supportedActions: Qt.MoveAction
    Drag.proposedAction: Qt.MoveAction

    function begin() {
        point.Drag.active = true
        point.card.updateDraggingState(true)
    }
    // The pointer let go: the drag drops where it is.
    function end() {
        if (point.platformDragging || !point.Drag.active)
            return
        point.Drag.drop()
        point.card.updateDraggingState(false)
        point.card.pointerUp()
    }
    function pointerOutsideWindow() {
        const p = point.handler.centroid.scenePosition
        return p.x < 0 || p.y < 0 || p.x >= point.Window.width || p.y >= point.Window.height
    }
    function startPlatformDrag() {
        if (point.sourceFrame.Drag.active || !point.handler.active || !point.Drag.active)
            return
        point.Drag.cancel()
        point.platformDragging = true
        // A drag of type None is only marked active; startDrag() then runs
        // the platform drag until the drop.
        point.sourceFrame.Drag.active = true
        point.sourceFrame.Drag.startDrag(Qt.MoveAction)
        point.sourceFrame.Drag.active = false
        // The drag took the pointer's release: the press is over for the
        // handlers too.
        point.handler.enabled = false
        point.handler.enabled = true
        point.platformDragging = false
    }

    Connections {
        target: point.handler
        function onActiveChanged() {
            if (point.handler.active)
                point.begin()
            else
                point.end()
        }
        function onCentroidChanged() {
            if (point.handler.active && !point.platformDragging && point.pointerOutsideWindow())
                Qt.callLater(point.startPlatformDrag)
        }
    }
}
