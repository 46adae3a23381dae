import QtQuick
import QtQuick.Controls
import Tarvo.Widget
import Tarvo.Route
// An icon tile with a caption below it.
Interact {
    id: root
    property string icon
    property string text
    Column {
        spacing: 6
        BetterCard {
            anchors.horizontalCenter: parent.horizontalCenter
            radius: 8
            showBorder: true
            width: 24 + 16
            height: 24 + 16
            MaterialIcon { anchors.centerIn: parent; glyph: root.icon; size: 24 }
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.text
            opacity: 0.6
            font.pixelSize: 12 * AppTheme.textScale
        }
    }
}
