import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.PageStructure
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Me
import Tarvo.Vorrin

// A button of the theme sheet: filled with the accent colour, or light with
// accent-coloured text. Enter or Space activates it while focused.
FocusScope {
    id: root
    property string text: ""
    property bool filled: false
    signal activated()

    width: label.implicitWidth + 32
    height: 32
    activeFocusOnTab: enabled
    opacity: enabled ? 1 : 0.5
    Accessible.role: Accessible.Button
    Accessible.name: text
    Keys.onReturnPressed: activated()
    Keys.onSpacePressed: activated()

    Interact {
        anchors.fill: parent
        implicitWidth: 0 // sized by its parent
        implicitHeight: 0
        onTap: root.activated()
        Rectangle {
            anchors.fill: parent
            radius: 16
            color: root.filled ? Global.dynamicColor : ColorHelper.withAlpha(Global.dynamicColor, 0.12)
            border.width: root.activeFocus ? 2 : 0
            border.color: ColorHelper.withAlpha(AppTheme.onSurface, 0.5)
            Label {
                id: label
                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: root.text
                color: root.filled ? "white" : Global.dynamicColor
                font.pixelSize: 14 * AppTheme.textScale
                font.weight: Font.Bold
            }
        }
    }
}
