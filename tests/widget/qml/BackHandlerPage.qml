import QtQuick
import Tarvo.PageStructure
PageStructure {
    property int backs: 0
    title: "onBack"
    onBack: backs += 1
    Item { width: 10; height: 10 }
}
