import QtQuick
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
// A current value (a date, a name, an emoji) shown as a rounded chip; its
// child defaults to a text of size 12 in onSurface at 80 %.
Rectangle {
    id: root
    default property alias content: holder.data
    property string text: ""
    readonly property color textColor: ColorHelper.withAlpha(AppTheme.onSurface, 0.8)

    radius: 6
    color: ColorHelper.withAlpha(AppTheme.onSurface, AppTheme.dark ? 0.2 : 0.05)
    implicitWidth: holder.childrenRect.width + (root.text !== "" ? label.implicitWidth : 0) + 16
    implicitHeight: Math.max(holder.childrenRect.height, root.text !== "" ? label.implicitHeight : 0) + 8

    Text {
        id: label
        visible: root.text !== ""
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        textFormat: Text.PlainText
        text: root.text
        color: root.textColor
        font.family: AppTheme.fontFamily
        font.pixelSize: 12 * AppTheme.textScale
    }
    Item {
        id: holder
        x: 8
        y: 4
        width: childrenRect.width
        height: childrenRect.height
    }
}
