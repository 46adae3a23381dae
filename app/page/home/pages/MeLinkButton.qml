import QtQuick
import Tarvo.Core
import Tarvo.Route
import Tarvo.Widget
// A small text button of the me page's foot.
Interact {
    id: root
    property string text
    width: label.implicitWidth + 12
    height: label.implicitHeight + 8
    focusable: true
    Accessible.role: Accessible.Link
    Accessible.name: root.text
    Text {
        id: label
        anchors.centerIn: parent
        text: root.text
        font.family: AppTheme.fontFamily
        font.pixelSize: 12 * AppTheme.textScale
        color: ColorHelper.withAlpha(AppTheme.onSurface, 0.5)
    }
}
