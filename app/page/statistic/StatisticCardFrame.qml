import QtQuick
import QtQuick.Controls
import Tarvo.Route
// The frame of one statistics card: a rounded card surface with 16 of
// padding around a column of content.
Rectangle {
    id: root
    objectName: "statisticCardFrame"
    default property alias content: column.data
    property alias spacing: column.spacing
    // The card has no figures yet (they are being read or computed): from
    // `figuresTop` down (a place in the content column; 0 for the whole
    // card) the card shows a spinner on its plain surface in their place,
    // never figures that are not its own.
    property bool waiting: false
    property real figuresTop: 0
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
    }
    Item {
        id: cover
        objectName: "statisticCardWaiting"
        visible: root.waiting
        x: 1
        y: root.figuresTop > 0 ? column.y + root.figuresTop : 1
        width: root.width - 2
        height: root.height - 1 - y
        clip: true
        // The card's own surface, its bottom corners rounded as the card's.
        Rectangle {
            y: root.figuresTop > 0 ? -root.radius : 0
            width: parent.width
            height: parent.height - y
            radius: root.radius - 1
            color: root.color
        }
        // What lies beneath answers neither the pointer nor its hover.
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.AllButtons
        }
        BusyIndicator {
            objectName: "statisticCardSpinner"
            anchors.centerIn: parent
            width: 32
            height: 32
            running: cover.visible
        }
    }
}
