import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
// A segmented choice: `options` is a list of {value, text} (or plain texts,
// whose value is the text); the option equal to `value` is fully opaque,
// the others at 0.2. A tap reports the option through `selected(value)`
// (also for the selected one); the owner sets `value`. An option with
// `icon: true` draws its text in the icon font.
Flow {
    id: root
    property var value
    property var options: []
    property color textColor: AppTheme.bodyTextColor
    // The selected option's text colour (the others use textColor).
    property color selectedTextColor: textColor
    // Opacity of the options that are not selected.
    property real unselectedOpacity: 0.2
    signal selected(var option)

    spacing: 0
    Repeater {
        model: root.options
        delegate: Row {
            id: cell
            required property var modelData
            required property int index
            readonly property var optionValue: typeof modelData === "object" && modelData !== null ? modelData.value : modelData
            spacing: 0
            height: label.implicitHeight + 4
            Rectangle {
                visible: cell.index > 0
                width: 2
                height: 8
                radius: 2
                anchors.verticalCenter: parent.verticalCenter
                color: ColorHelper.withAlpha(root.textColor, 0.08)
            }
            Interact {
                width: label.implicitWidth + 16
                height: label.implicitHeight + 4
                opacity: cell.optionValue === root.value ? 1 : root.unselectedOpacity
                Behavior on opacity { NumberAnimation { duration: 300 } }
                onTap: root.selected(cell.optionValue)
                Label {
                    id: label
                    x: 8
                    y: 2
                    readonly property bool glyph: typeof cell.modelData === "object" && cell.modelData !== null && !!cell.modelData.icon
                    readonly property string optionText: typeof cell.modelData === "object" && cell.modelData !== null ? cell.modelData.text : String(cell.modelData)
                    text: glyph ? optionText : FormatHelper.segmentLabel(optionText)
                    color: cell.optionValue === root.value ? root.selectedTextColor : root.textColor
                    font.pixelSize: 12 * AppTheme.textScale
                    // An option {text, icon: true} shows its text as an icon glyph.
                    font.family: glyph ? AppTheme.iconFontFamily : AppTheme.fontFamily
                }
            }
        }
    }
}
