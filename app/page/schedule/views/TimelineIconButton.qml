import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
// One icon button of the timelines' and the year view's title cards: the
// icon at 60 % opacity with 8 of padding, a tooltip, Tab and Enter.
Interact {
    id: button
    property string glyph
    property string tip
    implicitWidth: 34
    implicitHeight: 34
    focusable: true
    ToolTip.visible: hovered && tip !== ""
    ToolTip.text: tip
    MaterialIcon {
        anchors.centerIn: parent
        glyph: button.glyph
        size: 18
        color: AppTheme.onSurface
        opacity: 0.6
    }
}
