import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.PageStructure
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Me

// The round action button under an item or theme card: 144 × 52, filled,
// with a 2 px border in the card colour, white label and icon. Enter or
// Space activates it while focused.
FocusScope {
    id: root
    property color fill: AppTheme.accent
    property string glyph: ""
    property bool glyphAfter: false
    property string text: ""
    signal activated()

    width: 144
    height: 52
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: text
    Keys.onReturnPressed: activated()
    Keys.onEnterPressed: activated()
    Keys.onSpacePressed: activated()

    Interact {
        anchors.fill: parent
        implicitWidth: 0 // sized by its parent
        implicitHeight: 0
        useScale: true
        onTap: root.activated()
        Rectangle {
            anchors.fill: parent
            radius: 64
            color: root.fill
            border.width: root.activeFocus ? 3 : 2
            border.color: root.activeFocus ? ColorHelper.withAlpha(AppTheme.onSurface, 0.6) : AppTheme.cardColor
            Row {
                anchors.centerIn: parent
                spacing: 8
                layoutDirection: root.glyphAfter ? Qt.RightToLeft : Qt.LeftToRight
                MaterialIcon {
                    visible: root.glyph !== ""
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: root.glyph
                    size: 18
                    color: "white"
                }
                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: root.text
                    color: "white"
                    font.pixelSize: 16 * AppTheme.textScale
                    font.weight: Font.Bold
                }
            }
        }
    }
}
