import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Route
// A text in a small rounded tag.
Rectangle {
    property alias text: label.text
    width: label.implicitWidth + 16
    height: label.implicitHeight + 6
    radius: 6
    color: ColorHelper.withAlpha(AppTheme.onSurface, 0.08)
    Label {
        id: label
        anchors.centerIn: parent
        font.pixelSize: 12 * AppTheme.textScale
        color: AppTheme.bodyTextColor
    }
}
