import QtQuick
import QtQuick.Shapes
import Tarvo.Core
import Tarvo.PageStructure
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Me

// A filled box with its own radius at each corner (0 for a square corner).
Shape {
    id: box
    property color color: "black"
    property real topLeft: 0
    property real topRight: 0
    property real bottomRight: 0
    property real bottomLeft: 0
    // Smooth arcs on a GPU scene graph.
    layer.enabled: AppTheme.effects
    layer.samples: 4

    ShapePath {
        strokeWidth: -1
        fillColor: box.color
        startX: box.topLeft
        startY: 0
        PathLine { x: box.width - box.topRight; y: 0 }
        PathArc { x: box.width; y: box.topRight; radiusX: box.topRight; radiusY: box.topRight }
        PathLine { x: box.width; y: box.height - box.bottomRight }
        PathArc { x: box.width - box.bottomRight; y: box.height; radiusX: box.bottomRight; radiusY: box.bottomRight }
        PathLine { x: box.bottomLeft; y: box.height }
        PathArc { x: 0; y: box.height - box.bottomLeft; radiusX: box.bottomLeft; radiusY: box.bottomLeft }
        PathLine { x: 0; y: box.topLeft }
        PathArc { x: box.topLeft; y: 0; radiusX: box.topLeft; radiusY: box.topLeft }
    }
}
