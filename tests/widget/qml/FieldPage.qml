import QtQuick
import Tarvo.PageStructure
import Tarvo.Widget
PageStructure {
    title: "输入"
    property alias field: field
    BetterTextField {
        id: field
        objectName: "field"
        width: parent.width
    }
}
