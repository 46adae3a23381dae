import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.PageStructure
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Me

// The backpack ("/me/backpack"): one card per item category with the
// category's items as tiles; "记录" opens the history of item changes.
PageStructure {
    id: page
    objectName: "backpackPage"
    title: qsTr("背包")

    BackpackPageState { id: backpack }
    Component.onCompleted: backpack.start()

    actions: [
        PageActionButton {
            objectName: "historyButton"
            text: qsTr("记录|历史")
            onActivated: backpack.showHistory()
        }
    ]

    Column {
        width: parent.width
        spacing: 16
        Repeater {
            model: backpack.itemsByCategory
            delegate: BetterCard {
                id: categoryCard
                required property var modelData
                width: parent ? parent.width : 0
                height: inner.height + 32
                radius: 16
                Column {
                    id: inner
                    x: 16
                    y: 16
                    width: categoryCard.width - 32
                    spacing: 8
                    Label {
                        textFormat: Text.PlainText
                        text: categoryCard.modelData.name
                        font.pixelSize: 12 * AppTheme.textScale
                        opacity: 0.6
                    }
                    Flow {
                        id: grid
                        width: parent.width
                        spacing: 12
                        // Square cells at most 72 wide, filling each row.
                        readonly property int columns: Math.max(1, Math.ceil((width + spacing) / (72 + spacing)))
                        readonly property real cell: (width - (columns - 1) * spacing) / columns
                        Repeater {
                            model: categoryCard.modelData.items
                            delegate: ItemWidget {
                                required property var modelData
                                objectName: "backpackTile"
                                width: grid.cell
                                height: grid.cell
                                itemId: modelData.id
                                amount: modelData.amount
                                event: modelData.event
                                showAmount: true
                            }
                        }
                    }
                }
            }
        }
        Label {
            objectName: "emptyLabel"
            visible: backpack.loaded && backpack.itemsByCategory.length === 0
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("背包空空如也")
            opacity: 0.4
            topPadding: 48
        }
        Item { width: 1; height: 24 }
    }
}
