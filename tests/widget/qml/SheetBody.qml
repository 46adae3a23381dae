import QtQuick
import Tarvo.Widget
// A sheet body named by URL: two fields (the first asks for the keyboard)
// over a long list of small rows, and a line in the log once it is made.
Column {
    id: body
    objectName: "sheetBody"
    property string label: ""
    property int requestId: 0
    spacing: 8
    BetterTextField {
        objectName: "firstField"
        width: body.width
        text: body.label
        maxLines: 1
        autofocus: true
    }
    BetterTextField {
        objectName: "secondField"
        maxLines: 1
        width: body.width
    }
    Repeater {
        model: 300
        Rectangle { width: body.width; height: 1; color: "transparent" }
    }
    Component.onCompleted: console.warn("sheet body made")
}
