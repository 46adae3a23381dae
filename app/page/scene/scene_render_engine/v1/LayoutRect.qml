import QtQuick

// The fill of a layout box, with an optional border and round corners.
Rectangle {
    property color borderColor: "transparent"
    property real borderWidth: 0
    color: "transparent"
    border.color: borderColor
    border.width: borderWidth
}
