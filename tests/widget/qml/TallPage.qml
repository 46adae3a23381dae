import QtQuick
import QtQuick.Controls
import Tarvo.PageStructure
PageStructure {
    title: "长页面"
    property int counter: 0
    Column {
        width: parent.width
        Repeater {
            model: 40
            delegate: Label { text: "行 " + index; height: 40 }
        }
    }
}
