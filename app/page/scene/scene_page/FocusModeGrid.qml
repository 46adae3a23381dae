import QtQuick
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Box
// Focus-mode cards in a grid that does not scroll by itself: two square
// columns with the two-column setting, otherwise as many columns as tiles
// of at most 250 wide fit (ceil(width / 266)), every tile 120 high.
Grid {
    id: root
    property var modes: []
    readonly property bool twoColumns: Global.settings.map.revision >= 0 && Global.settings.get("scenePageUseTwoColumnLayout") === "true"
    readonly property int columnCount: twoColumns ? 2 : Math.max(1, Math.ceil(width / 266))
    readonly property real tileWidth: (width - (columnCount - 1) * 16) / columnCount
    objectName: "focusModeGrid"
    columns: columnCount
    rowSpacing: 16
    columnSpacing: 16
    Repeater {
        model: root.modes
        delegate: FocusModeCard {
            required property var modelData
            width: root.tileWidth
            height: root.twoColumns ? root.tileWidth : 120
            boxData: modelData
        }
    }
}
