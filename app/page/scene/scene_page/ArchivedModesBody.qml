import QtQuick
import Tarvo.Core
import Tarvo.ScenePage
// The archived sheet: the archived focus modes as the page lays them out.
Item {
    id: root
    property var modes: []
    property int requestId: 0
    width: parent ? parent.width : 0
    implicitHeight: grid.height + 16
    FocusModeGrid {
        id: grid
        width: root.width
        modes: root.modes
    }
}
