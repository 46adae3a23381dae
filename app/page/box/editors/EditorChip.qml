import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
// A chip of the todo editor's bottom row: an icon and a short text, in the
// accent colour when set and faded when not.
Interact {
    id: root
    property string glyph
    property string text
    property bool active: false
    property string tip
    focusable: true
    focusRingRadius: 14
    implicitWidth: chipRow.implicitWidth + 20
    implicitHeight: 30
    opacity: active ? 1 : 0.6
    Behavior on opacity { NumberAnimation { duration: 300 } }
    Accessible.name: tip
    ToolTip.visible: tip !== "" && (hovered || activeFocus)
    ToolTip.text: tip
    ToolTip.delay: 500
    Rectangle {
        width: root.width
        height: root.height
        radius: height / 2
        color: ColorHelper.withAlpha(root.active ? AppTheme.accent : AppTheme.onSurface, 0.08)
    }
    Row {
        id: chipRow
        x: 10
        y: (root.height - height) / 2
        spacing: 4
        MaterialIcon {
            anchors.verticalCenter: parent.verticalCenter
            glyph: root.glyph
            size: 18
            color: root.active ? AppTheme.accent : AppTheme.iconColor
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.text !== ""
            text: root.text
            color: root.active ? AppTheme.accent : AppTheme.bodyTextColor
            font.pixelSize: 13 * AppTheme.textScale
        }
    }
}
