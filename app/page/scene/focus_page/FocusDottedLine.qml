import QtQuick
import Tarvo.Route
// A horizontal dotted line in the faint text colour.
Canvas {
    id: line
    property color colour: AppTheme.smallTextColor
    height: 1
    onWidthChanged: requestPaint()
    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        ctx.fillStyle = Qt.rgba(colour.r, colour.g, colour.b, 0.5)
        for (let x = 0; x < width; x += 4)
            ctx.fillRect(x, 0, 2, 1)
    }
}
