import QtQuick
import Tarvo.Core
import Tarvo.PageStructure
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Me

// A check mark over a reward tile that is already received; it takes no taps.
Rectangle {
    radius: 8
    color: ColorHelper.withAlpha(AppTheme.cardColor, 0.6)
    enabled: false
    MaterialIcon {
        anchors.centerIn: parent
        glyph: "\ue5ca"
        size: Math.min(parent.width, parent.height) * 0.5
        color: "#FF9800"
    }
}
