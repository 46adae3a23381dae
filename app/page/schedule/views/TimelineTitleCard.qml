import QtQuick
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
// A rounded card holding controls side by side with thin dividers between
// them (the title bars of the timelines and the year view).
Rectangle {
    id: card
    default property alias controls: row.data
    implicitWidth: row.implicitWidth + 8
    implicitHeight: row.implicitHeight + 4
    radius: 12
    color: "transparent"
    border.width: 1
    border.color: ColorHelper.withAlpha(AppTheme.onSurface, 0.05)
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4
    }
}
