import QtQuick
import Tarvo.Route
import Tarvo.Widget
import Tarvo.FocusPage
// The white-noise presets of the sheet; a tap plays one and closes the sheet.
Column {
    id: root
    width: parent ? parent.width : 320
    spacing: 8

    WhiteNoiseSheetState { id: sheet }

    Repeater {
        model: sheet.presets
        delegate: Interact {
            required property var modelData
            required property int index
            width: root.width
            height: 96
            useScale: true
            onTap: sheet.play(index)
            Rectangle {
                anchors.fill: parent
                radius: 16
                color: Qt.rgba(modelData.color.r, modelData.color.g, modelData.color.b, 0.1)
                MaterialIcon {
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 8
                    glyph: modelData.icon
                    size: 42
                    color: Qt.rgba(modelData.color.r, modelData.color.g, modelData.color.b, 0.3)
                }
                // Shown as written.
                Text {
                    anchors.left: parent.left
                    anchors.bottom: parent.bottom
                    anchors.margins: 8
                    text: modelData.title
                    color: modelData.color
                    font.pixelSize: 26 * AppTheme.textScale
                    font.letterSpacing: 2
                }
            }
        }
    }
}
