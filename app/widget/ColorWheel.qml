import QtQuick
import QtQuick.Shapes
// A colour wheel: a hue ring 16 wide around a saturation/brightness square.
// Dragging on either changes `color` and reports `picked(color)`.
Item {
    id: root
    property color color: "#2196F3"
    signal picked(color color)

    implicitWidth: 155
    implicitHeight: 155
    readonly property real ring: 16
    readonly property real squareSide: (width / 2 - ring) * Math.SQRT2 - 8
    property real hue: 0
    property real saturation: 1
    property real value: 1
    property bool _dragging: false
    function _read() {
        if (_dragging)
            return
        if (color.hsvHue >= 0)
            hue = color.hsvHue
        saturation = color.hsvSaturation
        value = color.hsvValue
    }
    onColorChanged: _read()
    Component.onCompleted: _read()

    Shape {
        anchors.fill: parent
        layer.enabled: true
        layer.samples: 4
        ShapePath {
            strokeWidth: root.ring
            strokeColor: "transparent"
            fillGradient: ConicalGradient {
                centerX: root.width / 2
                centerY: root.height / 2
                angle: 0
                GradientStop { position: 0.000; color: Qt.hsva(0.0, 1, 1, 1) }
                GradientStop { position: 0.167; color: Qt.hsva(5 / 6, 1, 1, 1) }
                GradientStop { position: 0.333; color: Qt.hsva(4 / 6, 1, 1, 1) }
                GradientStop { position: 0.500; color: Qt.hsva(3 / 6, 1, 1, 1) }
                GradientStop { position: 0.667; color: Qt.hsva(2 / 6, 1, 1, 1) }
                GradientStop { position: 0.833; color: Qt.hsva(1 / 6, 1, 1, 1) }
                GradientStop { position: 1.000; color: Qt.hsva(0.0, 1, 1, 1) }
            }
            PathAngleArc {
                centerX: root.width / 2
                centerY: root.height / 2
                radiusX: root.width / 2
                radiusY: root.height / 2
                startAngle: 0
                sweepAngle: 360
            }
            PathAngleArc {
                centerX: root.width / 2
                centerY: root.height / 2
                radiusX: root.width / 2 - root.ring
                radiusY: root.height / 2 - root.ring
                startAngle: 0
                sweepAngle: -360
                moveToStart: true
            }
        }
    }
    // Marker on the ring.
    Rectangle {
        // Hue grows clockwise from the right (the gradient runs that way on screen).
        readonly property real angle: root.hue * 2 * Math.PI
        readonly property real r: root.width / 2 - root.ring / 2
        x: root.width / 2 + r * Math.cos(angle) - width / 2
        y: root.height / 2 + r * Math.sin(angle) - height / 2
        width: root.ring - 2
        height: width
        radius: width / 2
        color: "transparent"
        border.width: 2
        border.color: "white"
    }

    Rectangle {
        id: square
        anchors.centerIn: parent
        width: root.squareSide
        height: root.squareSide
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "white" }
            GradientStop { position: 1; color: Qt.hsva(root.hue, 1, 1, 1) }
        }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: "black" }
            }
        }
        Rectangle {
            x: root.saturation * square.width - width / 2
            y: (1 - root.value) * square.height - height / 2
            width: 12
            height: 12
            radius: 6
            color: "transparent"
            border.width: 2
            border.color: root.value > 0.5 && root.saturation < 0.5 ? "black" : "white"
        }
    }

    MouseArea {
        anchors.fill: parent
        property bool onRing: false
        function update(mouse, start) {
            const dx = mouse.x - root.width / 2, dy = mouse.y - root.height / 2
            const d = Math.sqrt(dx * dx + dy * dy)
            if (start)
                onRing = d > root.width / 2 - root.ring - 4
            if (onRing) {
                let h = Math.atan2(dy, dx) / (2 * Math.PI)
                if (h < 0)
                    h += 1
                root.hue = h
            } else {
                const p = mapToItem(square, mouse.x, mouse.y)
                root.saturation = Math.min(1, Math.max(0, p.x / square.width))
                root.value = Math.min(1, Math.max(0, 1 - p.y / square.height))
            }
            root._dragging = true
            root.color = Qt.hsva(root.hue, root.saturation, root.value, 1)
            root._dragging = false
            root.picked(root.color)
        }
        onPressed: mouse => update(mouse, true)
        onPositionChanged: mouse => update(mouse, false)
    }
}
