import QtQuick
import Tarvo.Core
import Tarvo.Route
// A 24-hour ring with a start and an end handle (minutes after midnight,
// 0 at the top, clockwise). Dragging a handle reports the new pair through
// `moved(start, end)`, in 5-minute steps; the arc between the handles is in
// `color` and the track in `color` at 20 %. Drawn only when something
// changes.
Item {
    id: root
    property int startMinute: 0
    property int endMinute: 0
    property color color: "#2196F3"
    property real thickness: 28
    signal moved(int start, int end)

    readonly property real radius: Math.min(width, height) / 2 - thickness / 2
    function pointFor(minute) {
        const a = minute / 1440 * 2 * Math.PI - Math.PI / 2
        return Qt.point(width / 2 + radius * Math.cos(a), height / 2 + radius * Math.sin(a))
    }
    function minuteAt(x, y) {
        let a = Math.atan2(y - height / 2, x - width / 2) + Math.PI / 2
        if (a < 0) a += 2 * Math.PI
        return (Math.round(a / (2 * Math.PI) * 1440 / 5) * 5) % 1440
    }

    onStartMinuteChanged: canvas.requestPaint()
    onEndMinuteChanged: canvas.requestPaint()
    onColorChanged: canvas.requestPaint()

    Canvas {
        id: canvas
        anchors.fill: parent
        renderStrategy: Canvas.Cooperative
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            if (root.radius <= 0)
                return
            ctx.lineWidth = root.thickness
            ctx.lineCap = "round"
            ctx.strokeStyle = Qt.rgba(root.color.r, root.color.g, root.color.b, 0.2)
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, root.radius, 0, 2 * Math.PI)
            ctx.stroke()
            const from = root.startMinute / 1440 * 2 * Math.PI - Math.PI / 2
            let to = root.endMinute / 1440 * 2 * Math.PI - Math.PI / 2
            if (to <= from) to += 2 * Math.PI
            ctx.strokeStyle = root.color
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, root.radius, from, to)
            ctx.stroke()
        }
    }
    Repeater {
        model: ["start", "end"]
        delegate: Rectangle {
            id: handle
            required property string modelData
            readonly property int minute: modelData === "start" ? root.startMinute : root.endMinute
            readonly property point at: root.pointFor(minute)
            objectName: "ringHandle_" + modelData
            width: root.thickness - 6
            height: width
            radius: width / 2
            x: at.x - width / 2
            y: at.y - height / 2
            color: "white"
            border.width: activeFocus ? 2 : 0
            border.color: root.color
            activeFocusOnTab: true
            // Left and Right move the handle by 5 minutes.
            Keys.onLeftPressed: step(-5)
            Keys.onRightPressed: step(5)
            function step(d) {
                const m = (minute + d + 1440) % 1440
                if (modelData === "start") root.moved(m, root.endMinute)
                else root.moved(root.startMinute, m)
            }
            MouseArea {
                anchors.fill: parent
                anchors.margins: -8
                cursorShape: Qt.PointingHandCursor
                preventStealing: true
                onPositionChanged: mouse => {
                    const p = mapToItem(root, mouse.x, mouse.y)
                    const m = root.minuteAt(p.x, p.y)
                    if (handle.modelData === "start") root.moved(m, root.endMinute)
                    else root.moved(root.startMinute, m)
                }
            }
        }
    }
}
