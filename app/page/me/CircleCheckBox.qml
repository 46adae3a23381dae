import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
// A round tick box: a ring while off, a filled accent circle with a check
// mark while on. A tap or Space (it takes the keyboard focus) asks to flip
// it through `toggled`; the owner changes `checked`.
Interact {
    id: root
    property bool checked: false
    property real size: 20
    property string toolTip: ""

    signal toggled()

    width: size
    height: size
    focusable: true
    focusRingRadius: size
    onTap: root.toggled()

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: root.checked ? AppTheme.accent : "transparent"
        border.width: root.checked ? 0 : 1.5
        border.color: ColorHelper.withAlpha(AppTheme.onSurface, 0.4)
        Behavior on color { ColorAnimation { duration: 150 } }
        MaterialIcon {
            anchors.centerIn: parent
            visible: root.checked
            glyph: "\ue5ca"
            size: root.size * 0.75
            color: "white"
        }
    }
    ToolTip.visible: toolTip !== "" && hovered
    ToolTip.text: toolTip
}
