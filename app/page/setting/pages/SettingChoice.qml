import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.ScenePage
import Tarvo.Setting
// The buttons of a choice row: text buttons (with an icon for the theme
// mode) or focus-card previews. The stored value selects; a pick stores.
Item {
    id: root
    property string choice
    readonly property var labels: SettingPageActions.choiceLabels(choice)
    readonly property bool previews: choice === "focusCardTint" || choice === "focusCardFontIndex"
    readonly property int selected: Global.settings.map.revision >= 0 ? SettingPageActions.selectedChoice(choice) : 0
    readonly property var icons: choice === "darkMode" ? ["\ue1ab", "\ue518", "\ue51c"] : []
    readonly property var sample: SettingPageActions.sampleFocusMode()
    width: parent ? parent.width : 300
    implicitHeight: group.height

    RadioButtonGroup {
        id: group
        width: parent.width
        selectedIndexes: [root.selected]
        onChanged: indexes => { if (indexes.length > 0) SettingPageActions.pickChoice(root.choice, indexes[0]) }
    }
    // One button per label, made once the labels are known.
    Component.onCompleted: {
        const cells = []
        for (let i = 0; i < root.labels.length; ++i)
            cells.push(cell.createObject(group, { index: i, label: root.labels[i] }))
        group.buttons = cells
    }
    Component {
        id: cell
        Column {
            id: cellRoot
            property int index
            property string label
            spacing: 6
            Loader {
                anchors.horizontalCenter: parent.horizontalCenter
                active: root.previews
                sourceComponent: FocusModePreviewCard {
                    action: root.sample
                    overrideFocusCardTint: root.choice === "focusCardTint" ? [2, 1, 0][cellRoot.index] : -1
                    overrideFocusCardFontIndex: root.choice === "focusCardFontIndex" ? cellRoot.index : -1
                }
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 4
                MaterialIcon {
                    visible: root.icons.length > cellRoot.index
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: root.icons.length > cellRoot.index ? root.icons[cellRoot.index] : ""
                    size: 16
                    color: AppTheme.bodyTextColor
                }
                Label {
                    text: cellRoot.label
                    font.pixelSize: (root.previews ? 12 : 14) * AppTheme.textScale
                    color: AppTheme.bodyTextColor
                }
            }
        }
    }
}
