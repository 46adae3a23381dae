import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
// A segmented choice for the cards: `options` lists {value, text} or
// {value, glyph, tip} (icon segments carry a tooltip). The option equal to
// `value` is opaque, the others faded; a tap, Enter or Space reports the
// option through `selected(value)`, also for the selected one.
Row {
    id: root
    property var value
    property var options: []
    property color textColor: AppTheme.bodyTextColor
    signal selected(var option)
    spacing: 0
    Repeater {
        model: root.options
        delegate: Interact {
            id: cell
            required property var modelData
            required property int index
            focusable: true
            width: (modelData.glyph ? icon.width : label.implicitWidth) + 16
            height: 24
            opacity: modelData.value === root.value ? 1 : 0.25
            Behavior on opacity { NumberAnimation { duration: 300 } }
            onTap: root.selected(cell.modelData.value)
            ToolTip.visible: cell.hovered && !!cell.modelData.tip
            ToolTip.delay: 500
            ToolTip.text: cell.modelData.tip || ""
            Label {
                id: label
                visible: !cell.modelData.glyph
                x: 8
                anchors.verticalCenter: parent.verticalCenter
                text: FormatHelper.segmentLabel(cell.modelData.text || "")
                color: root.textColor
                font.pixelSize: 12 * AppTheme.textScale
            }
            MaterialIcon {
                id: icon
                visible: !!cell.modelData.glyph
                x: 8
                anchors.verticalCenter: parent.verticalCenter
                glyph: cell.modelData.glyph || ""
                size: 16
                color: root.textColor
            }
        }
    }
}
