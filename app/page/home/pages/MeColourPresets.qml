import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Route
import Tarvo.Widget
import Tarvo.Home
// The twelve theme-colour presets as discs in one row that scrolls
// sideways. The selected one wears a ring; a tap selects (a second tap on a
// fixed colour goes back to the colour by time of day); a long press or a
// right click shows the preset's name.
ListView {
    id: root
    objectName: "colourPresets"
    property MePageState pageState
    width: parent ? parent.width : 300
    height: 44
    orientation: ListView.Horizontal
    spacing: 8
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    model: pageState ? pageState.presets : []
    activeFocusOnTab: true
    keyNavigationEnabled: true
    currentIndex: pageState ? Math.max(0, pageState.selectedPreset) : 0
    Keys.onReturnPressed: pageState.selectPreset(currentIndex)
    Keys.onEnterPressed: pageState.selectPreset(currentIndex)

    delegate: Interact {
        id: disc
        required property var modelData
        required property int index
        readonly property bool selected: root.pageState && root.pageState.selectedPreset === index
        width: 40
        height: 40
        useScale: true
        objectName: "preset" + index
        ToolTip.visible: hovered
        ToolTip.delay: 600
        ToolTip.text: modelData.name
        Accessible.role: Accessible.RadioButton
        Accessible.name: modelData.name
        onTap: root.pageState.selectPreset(index)
        onLongPress: root.pageState.showPresetName(index)
        onSecondaryTap: root.pageState.showPresetName(index)

        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: disc.index === 0 ? ColorHelper.withAlpha(AppTheme.onSurface, 0.05) : disc.modelData.color
            border.width: root.activeFocus && root.currentIndex === disc.index ? 2 : 0
            border.color: AppTheme.accent
        }
        MaterialIcon {
            visible: disc.index === 0
            anchors.centerIn: parent
            glyph: "\ue518"
            size: 18
            color: "#FFB300"
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: 4
            radius: width / 2
            color: "transparent"
            border.width: 2
            border.color: disc.selected ? AppTheme.cardColor : "transparent"
            Behavior on border.color { ColorAnimation { duration: 300 } }
        }
    }
}
