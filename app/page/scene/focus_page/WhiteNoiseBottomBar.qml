import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.FocusPage
// The white-noise sheet's bottom bar: what plays now, and (unless it is the
// focus's own track) its volume and a stop button.
Item {
    id: root
    height: 100

    WhiteNoiseSheetState { id: sheet }

    Rectangle {
        anchors.fill: parent
        anchors.margins: 12
        radius: 16
        color: AppTheme.cardColor
        border.width: 1
        border.color: Qt.rgba(AppTheme.onSurface.r, AppTheme.onSurface.g, AppTheme.onSurface.b, 0.1)

        Column {
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.right: controls.left
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                text: sheet.caption
                font.pixelSize: 12 * AppTheme.textScale
                color: Qt.rgba(AppTheme.onSurface.r, AppTheme.onSurface.g, AppTheme.onSurface.b, 0.4)
            }
            Text {
                width: parent.width
                elide: Text.ElideRight
                text: sheet.title
                font.pixelSize: 16 * AppTheme.textScale
                color: AppTheme.bodyTextColor
            }
        }

        Row {
            id: controls
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            opacity: sheet.showControls ? 1 : 0
            enabled: sheet.showControls
            Behavior on opacity { NumberAnimation { duration: 300 } }

            MaterialIcon { glyph: "\ue050"; size: 18; color: Global.dynamicColor; anchors.verticalCenter: parent.verticalCenter }
            Slider {
                width: 128
                from: 0
                to: 100
                value: sheet.volume
                palette.highlight: Global.dynamicColor
                anchors.verticalCenter: parent.verticalCenter
                onMoved: sheet.setVolume(value)
            }
            Interact {
                width: 32; height: 32
                anchors.verticalCenter: parent.verticalCenter
                onTap: sheet.stop()
                MaterialIcon { anchors.centerIn: parent; glyph: "\ue047"; size: 24; color: Global.dynamicColor }
            }
        }
    }
}
