import QtQuick
import Tarvo.Core
import Tarvo.Route
// The hover tip of a statistics chart: a small dark label above the hovered
// slot. It is drawn inside the card (not as a pop-up over the window), so a
// sheet opened over the page covers it like the rest of the page.
Rectangle {
    id: root
    // The chart it belongs to and the text for the hovered slot.
    property Item chart
    property string text
    property bool shown: true
    visible: shown && !!chart && chart.hoveredIndex >= 0 && text !== ""
    width: label.implicitWidth + 16
    height: label.implicitHeight + 10
    radius: 6
    color: Qt.rgba(0.13, 0.13, 0.13, 0.92)
    z: 10
    x: chart ? Math.max(0, Math.min(chart.width - width, chart.hoveredPoint.x - width / 2)) : 0
    y: chart ? Math.max(-height, chart.hoveredPoint.y - height - 6) : 0
    Text {
        id: label
        anchors.centerIn: parent
        text: root.text
        color: "white"
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: 12 * AppTheme.textScale
    }
}
