import QtQuick
import Tarvo.Route
// The frame of one statistics card: a rounded card surface with 16 of
// padding around a column of content.
Rectangle {
    id: root
    default property alias content: column.data
    property alias spacing: column.spacing
    // The card's figures are still being computed: the content stands
    // faded in their place until they arrive.
    property bool waiting: false
    radius: 16
    color: AppTheme.cardColor
    border.width: 1
    border.color: Qt.rgba(AppTheme.onSurface.r, AppTheme.onSurface.g, AppTheme.onSurface.b, 0.05)
    implicitHeight: column.implicitHeight + 32
    Column {
        id: column
        x: 16
        y: 16
        width: root.width - 32
        spacing: 8
        opacity: root.waiting ? 0.3 : 1
        Behavior on opacity { NumberAnimation { duration: 150 } }
    }
}
