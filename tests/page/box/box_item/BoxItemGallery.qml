import QtQuick
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Box
// Every kind and state of the item card, the list entry and the tag chip,
// for the screenshots of tst_box_item_widgets.
Rectangle {
    id: root
    // [{boxData, options, showBorder, noPadding, transparentBackground, expanded, entry}]
    property var cards: []
    color: AppTheme.scaffoldBackground

    Flow {
        id: flow
        x: 12
        y: 12
        width: root.width - 24
        spacing: 12
        Repeater {
            model: root.cards
            delegate: Loader {
                required property var modelData
                required property int index
                width: modelData.width ?? 300
                height: modelData.height ?? (item ? item.implicitHeight : 0)
                sourceComponent: modelData.entry ? entryComponent : cardComponent
                Component {
                    id: cardComponent
                    BoxItemWidget {
                        objectName: "card" + index
                        boxData: modelData.boxData
                        options: modelData.options ?? ({})
                        showBorder: modelData.showBorder ?? false
                        noPadding: modelData.noPadding ?? false
                        transparentBackground: modelData.transparentBackground ?? false
                        expanded: modelData.expanded ?? false
                    }
                }
                Component {
                    id: entryComponent
                    BoxItemListWidget {
                        objectName: "entry" + index
                        boxData: modelData.boxData
                        // Shown swiped open (after the item has been handed in).
                        Component.onCompleted: offset = modelData.offset ?? 0
                    }
                }
            }
        }
        Row {
            spacing: 8
            BoxTagChip { text: "3月12日" }
            BoxTagChip { Text { text: "🍅"; font.pixelSize: 12 } }
        }
    }
}
