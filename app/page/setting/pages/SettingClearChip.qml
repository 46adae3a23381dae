import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Route
import Tarvo.Widget
// The small "清除" button at the right of a row.
Interact {
    id: root
    width: label.implicitWidth + 24
    height: label.implicitHeight + 8
    focusable: true
    Accessible.name: label.text
    Rectangle {
        anchors.fill: parent
        radius: 32
        color: ColorHelper.withAlpha(AppTheme.accent, 0.1)
        Label {
            id: label
            anchors.centerIn: parent
            text: qsTr("清除")
            color: AppTheme.accent
            font.pixelSize: 12 * AppTheme.textScale
        }
    }
}
