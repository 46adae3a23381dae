import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.PageStructure
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Me

// A button of a page's title bar: a text in the accent colour, or an icon
// with its tooltip (`tip`). Enter or Space activates it while focused.
FocusScope {
    id: root
    property string text: ""
    property string glyph: ""
    property string tip: text
    property color color: Global.dynamicColor
    signal activated()

    width: (glyph !== "" ? 24 : label.implicitWidth) + 16
    height: 32
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: tip
    Keys.onReturnPressed: activated()
    Keys.onEnterPressed: activated()
    Keys.onSpacePressed: activated()

    Interact {
        id: area
        anchors.fill: parent
        implicitWidth: 0 // sized by its parent
        implicitHeight: 0
        onTap: root.activated()
        Rectangle {
            anchors.fill: parent
            radius: 8
            color: ColorHelper.withAlpha(root.color, 0.12)
            visible: root.activeFocus
        }
        Label {
            id: label
            visible: root.glyph === ""
            anchors.centerIn: parent
            textFormat: Text.PlainText
            text: root.text
            color: root.color
            font.pixelSize: 16 * AppTheme.textScale
        }
        MaterialIcon {
            visible: root.glyph !== ""
            anchors.centerIn: parent
            glyph: root.glyph
            size: 22
            color: root.color
        }
    }
    ToolTip.visible: root.glyph !== "" && (area.hovered || root.activeFocus)
    ToolTip.delay: 500
    ToolTip.text: root.tip
}
