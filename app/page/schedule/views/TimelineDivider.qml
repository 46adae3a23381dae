import QtQuick
import Tarvo.Core
import Tarvo.Route
// The thin divider between the controls of a title card.
Item {
    width: 1
    height: 34
    Rectangle {
        anchors.centerIn: parent
        width: 1
        height: 16
        color: ColorHelper.withAlpha(AppTheme.onSurface, 0.1)
    }
}
