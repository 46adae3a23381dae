import QtQuick
import Tarvo.Core
import Tarvo.Route
import Tarvo.Box
// A list of item cards as the schedule's lists show them, for the frame-time
// benchmark.
Rectangle {
    id: root
    property var cards: []
    readonly property alias list: list
    color: AppTheme.scaffoldBackground
    ListView {
        id: list
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8
        cacheBuffer: 400
        model: root.cards
        delegate: BoxItemListWidget {
            required property var modelData
            width: ListView.view.width
            boxData: modelData
        }
    }
}
