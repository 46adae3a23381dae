import QtQuick
// A page that grows out of the item tagged as its arguments say.
Rectangle {
    property string routeName
    property var routeArguments: ({})
    readonly property string sharedElementTag: routeArguments.tag ?? ""
    radius: 16
    color: "#202124"
    Text {
        anchors.centerIn: parent
        text: "25:00"
        color: "white"
        font.pixelSize: 96
    }
}
