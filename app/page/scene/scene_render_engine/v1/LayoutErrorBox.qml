import QtQuick

// Shown in the place of a layout view whose build failed.
Rectangle {
    property alias text: label.text
    color: "#66B71C1C"
    border.color: "#FFEF5350"
    border.width: 1
    clip: true
    Text {
        id: label
        anchors.fill: parent
        anchors.margins: 4
        color: "#FFFFEB3B"
        font.pixelSize: 11
        wrapMode: Text.Wrap
        elide: Text.ElideRight
    }
}
