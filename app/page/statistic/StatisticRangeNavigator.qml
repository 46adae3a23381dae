import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
// The range row of the range cards: one period older, the range text, one
// period newer (only while the card is not at the current period).
Item {
    id: root
    property var cardState
    property color color: AppTheme.bodyTextColor
    implicitHeight: 32
    width: parent ? parent.width : 0

    Interact {
        id: olderButton
        objectName: "rangeOlder"
        focusable: true
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: 28
        height: 28
        onTap: root.cardState.older()
        ToolTip.visible: hovered
        ToolTip.delay: 500
        ToolTip.text: qsTr("更早")
        MaterialIcon { anchors.centerIn: parent; glyph: "\ue5cb"; size: 20; color: root.color }
    }
    Text {
        anchors.centerIn: parent
        text: root.cardState ? root.cardState.rangeText : ""
        font.pixelSize: 12 * AppTheme.textScale
        font.letterSpacing: 0.5
        color: root.color
        opacity: 0.5
    }
    Interact {
        objectName: "rangeNewer"
        focusable: true
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 28
        height: 28
        opacity: root.cardState && root.cardState.rangeOffset > 0 ? 1 : 0.3
        onTap: root.cardState.newer()
        ToolTip.visible: hovered
        ToolTip.delay: 500
        ToolTip.text: qsTr("更晚")
        MaterialIcon { anchors.centerIn: parent; glyph: "\ue5cc"; size: 20; color: root.color }
    }
}
