import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
// A round icon button of the editors, with its tooltip; Tab reaches it,
// Enter and Space press it.
Interact {
    id: root
    property string glyph
    property color glyphColor: AppTheme.iconColor
    property string tip
    focusable: true
    focusRingRadius: width / 2
    implicitWidth: 36
    implicitHeight: 36
    Accessible.name: tip
    ToolTip.visible: tip !== "" && (hovered || activeFocus)
    ToolTip.text: tip
    ToolTip.delay: 500
    Rectangle {
        width: root.width
        height: root.height
        radius: width / 2
        color: ColorHelper.withAlpha(AppTheme.onSurface, root.hovered ? 0.06 : 0)
    }
    MaterialIcon {
        x: (root.width - width) / 2
        y: (root.height - height) / 2
        glyph: root.glyph
        size: 22
        color: root.glyphColor
    }
}
