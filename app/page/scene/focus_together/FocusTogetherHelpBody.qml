import QtQuick
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
// What focus together is.
Rectangle {
    id: root
    property int requestId: 0
    width: parent ? parent.width : 300
    height: 56
    radius: 16
    color: AppTheme.cardColor
    MaterialIcon { x: 16; anchors.verticalCenter: parent.verticalCenter; glyph: "\ue7fb"; size: 20; color: AppTheme.bodyTextColor }
    Text {
        x: 52
        width: parent.width - 68
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr("与同伴共同进行专注，同时开始，同时结束")
        color: AppTheme.bodyTextColor
        font.pixelSize: 14 * AppTheme.textScale
        wrapMode: Text.Wrap
    }
}
