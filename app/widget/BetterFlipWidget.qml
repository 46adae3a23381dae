import QtQuick
import Tarvo.Widget
import Tarvo.Route
// A short text (typically a running clock) as a row of split-flap cards, one
// per character (white space makes no card). When a character changes, its
// card flips over its horizontal middle in 500 ms to show the new one; the
// others stay still. Cells share the width equally, 8 apart, each 0.8 as
// wide as high.
Item {
    id: root
    property string text
    property color textColor: AppTheme.bodyTextColor
    property string fontFamily: AppTheme.songFontFamily
    property int duration: 500
    // The card box: fill, border and corner radius.
    property color cardColor: AppTheme.cardColor
    property color borderColor: "transparent"
    property real borderWidth: 0
    property real radius: 8
    // Card width unless `expanded` (then the card fills its cell).
    property real cardWidth: 0
    property bool expanded: true
    readonly property alias count: cards.count
    readonly property alias model: flipModel

    readonly property real cellWidth: cards.count > 0 ? Math.max(0, (width - 8 * (cards.count - 1)) / cards.count) : 0
    implicitHeight: cellWidth / 0.8

    FlipCounterModel {
        id: flipModel
        text: root.text
    }
    Row {
        spacing: 8
        Repeater {
            id: cards
            model: flipModel
            delegate: FlipSingleWidget {
                required property string value
                required property string previousValue
                required property string key
                objectName: key
                width: root.cellWidth
                height: root.cellWidth / 0.8
                currentValue: value
                previous: previousValue
                textColor: root.textColor
                fontFamily: root.fontFamily
                cardColor: root.cardColor
                borderColor: root.borderColor
                borderWidth: root.borderWidth
                radius: root.radius
                boxWidth: root.expanded || root.cardWidth <= 0 ? width : Math.min(root.cardWidth, width)
            }
        }
    }
}
