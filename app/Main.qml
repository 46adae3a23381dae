import QtQuick
import QtQuick.Controls

// Root page shown until the app root takes over.
Item {
    id: root
    anchors.fill: parent

    Rectangle {
        anchors.fill: parent
        color: "#f7f7f9"
    }

    Label {
        anchors.centerIn: parent
        text: "Tarvo"
        font.pixelSize: 32
    }
}
