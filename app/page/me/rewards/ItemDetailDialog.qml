import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.PageStructure
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Me

// The item detail sheet (BackpackManager::showItemDetailDialog): a card
// that slides up with a rarity-coloured panel shrinking to a band with the
// stars; the name, category, tile and the Markdown description fade in;
// the owned amount at the bottom; below the card the use button for usable
// items and, from the bulb shop, the price and the buy button, with the
// bulb chip at the top right. A tap outside the buttons closes it. The
// card's frame shows at once; what it holds is made between frames.
Item {
    id: root
    objectName: "itemDetailDialog"
    property Item route: null
    property int itemId: 0
    property var buyMap: ({})
    readonly property int exitDuration: 250
    readonly property bool closing: route ? route.closing : false
    readonly property color foreground: AppTheme.onSurface

    ItemDetailSheetState {
        id: sheet
        itemId: root.itemId
        buyMap: root.buyMap || ({})
        onCloseRequested: root.close()
    }
    Component.onCompleted: {
        sheet.start()
        enter.start()
        useButton.forceActiveFocus()
    }
    function close() { if (route) route.close() }

    property real progress: 0      // card slide, 0 -> 1 over 400 ms
    property real bandProgress: 0  // the panel shrinking to a band
    property real contentProgress: 0
    property real belowProgress: 0
    ParallelAnimation {
        id: enter
        NumberAnimation { target: root; property: "progress"; from: 0; to: 1; duration: 400; easing.type: Easing.OutCubic }
        SequentialAnimation {
            PauseAnimation { duration: 100 }
            NumberAnimation { target: root; property: "bandProgress"; from: 0; to: 1; duration: 300; easing.type: Easing.InOutCubic }
        }
        SequentialAnimation {
            PauseAnimation { duration: 250 }
            NumberAnimation { target: root; property: "contentProgress"; from: 0; to: 1; duration: 600; easing.type: Easing.OutCubic }
        }
        SequentialAnimation {
            PauseAnimation { duration: 300 }
            NumberAnimation { target: root; property: "belowProgress"; from: 0; to: 1; duration: 300 }
        }
    }
    opacity: closing ? 0 : 1
    Behavior on opacity { NumberAnimation { duration: root.exitDuration } }

    Rectangle {
        objectName: "barrier"
        anchors.fill: parent
        color: "black"
        opacity: 0.4 * root.progress
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.close()
    }

    // The desktop frame's bar (40 high, with the window's caption buttons)
    // stays clear: the card and its buttons are centred in the room under
    // it, and scaled down to fit a window too short for them.
    readonly property real barBottom: 40 + Global.getDeviceSafeArea(Qt.AlignTop | Qt.AlignHCenter)
    readonly property real roomBelowBar: Math.max(0, height - barBottom - 8)

    Column {
        id: column
        objectName: "itemSheetColumn"
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.barBottom + Math.max(0, (root.roomBelowBar - height * scale) / 2)
        scale: height > root.roomBelowBar && height > 0 ? root.roomBelowBar / height : 1
        transformOrigin: Item.Top
        spacing: 24

        Item {
            id: cardHolder
            objectName: "itemSheetCard"
            width: 256
            height: 376
            transform: Translate { y: (1 - root.progress) * 320 }

            // Where effects draw, loaded off the UI thread (the effects
            // module does not hold up the sheet's first frame).
            Loader {
                anchors.fill: card
                active: AppTheme.effects
                asynchronous: true
                source: "qrc:/qt/qml/Tarvo/Widget/SoftGlow.qml"
                onLoaded: {
                    item.glowRadius = 16
                    item.color = Qt.binding(() => ColorHelper.withAlpha(root.foreground, 0.1))
                    item.boxRadius = Qt.binding(() => card.radius)
                }
            }
            BetterCard {
                id: card
                anchors.fill: parent
                implicitWidth: 0 // sized by its parent
                implicitHeight: 0
                radius: 16
                color: AppTheme.cardColor
                showBorder: true
                borderColor: ColorHelper.withAlpha(root.foreground, 0.05)
                clipContent: true

                // The name, tile, description and owned amount: made between
                // frames once the card frame shows (its serif text and the
                // Markdown layout are the heavy part of the sheet).
                Loader {
                    id: cardBody
                    objectName: "itemSheetBody"
                    anchors.fill: parent
                    asynchronous: true
                    sourceComponent: Component {
                        Item {
                            Item {
                                id: content
                                x: 24
                                y: 28 + (1 - root.contentProgress) * 8
                                width: parent.width - 48
                                height: parent.height - y - (ownedBar.visible ? ownedBar.height : 0) - 16
                                opacity: root.contentProgress

                                Column {
                                    id: heading
                                    width: parent.width - tile.width - 12
                                    Label {
                                        objectName: "itemName"
                                        width: parent.width
                                        textFormat: Text.PlainText
                                        text: sheet.name
                                        font.family: AppTheme.songFontFamily
                                        font.pixelSize: 16 * AppTheme.textScale
                                        lineHeight: 1.5
                                        wrapMode: Text.Wrap
                                        color: root.foreground
                                    }
                                    Label {
                                        width: parent.width
                                        textFormat: Text.PlainText
                                        text: sheet.categoryName
                                        font.family: AppTheme.songFontFamily
                                        font.pixelSize: 12 * AppTheme.textScale
                                        opacity: 0.3
                                        color: root.foreground
                                    }
                                }
                                ItemWidget {
                                    id: tile
                                    objectName: "sheetTile"
                                    anchors.right: parent.right
                                    width: 48
                                    height: 48
                                    itemId: sheet.itemId
                                    showAmount: false
                                    imageMargin: 8
                                    tappable: false
                                    Accessible.name: qsTr("查看图片")
                                    activeFocusOnTab: true
                                    Keys.onReturnPressed: root.viewPicture()
                                    MouseArea {
                                        anchors.fill: parent
                                        cursorShape: Qt.PointingHandCursor
                                        onClicked: root.viewPicture()
                                    }
                                    ToolTip.visible: tileHover.hovered
                                    ToolTip.text: qsTr("查看图片")
                                    HoverHandler { id: tileHover }
                                }
                                Flickable {
                                    id: descriptionView
                                    y: Math.max(heading.height, tile.height) + 16
                                    width: parent.width
                                    height: parent.height - y
                                    contentHeight: description.height
                                    clip: true
                                    boundsBehavior: Flickable.StopAtBounds
                                    ScrollBar.vertical: ScrollBar {}
                                    Text {
                                        id: description
                                        objectName: "itemDescription"
                                        width: descriptionView.width
                                        // The description is Markdown from the
                                        // server: it fetches no pictures and
                                        // opens only web links.
                                        text: SafeText.markdownWithoutPictures(sheet.description)
                                        textFormat: Text.MarkdownText
                                        wrapMode: Text.Wrap
                                        font.pixelSize: 12 * AppTheme.textScale
                                        lineHeight: 2
                                        color: ColorHelper.withAlpha(root.foreground, 0.6)
                                        onLinkActivated: link => { if (SafeText.isWebLink(link)) Qt.openUrlExternally(link) }
                                    }
                                }
                            }

                            Rectangle {
                                id: ownedBar
                                objectName: "ownedBar"
                                visible: sheet.ownedAmount !== 0
                                anchors.bottom: parent.bottom
                                width: parent.width
                                height: ownedLabel.implicitHeight + 24
                                color: ColorHelper.withAlpha(root.foreground, 0.1)
                                Label {
                                    id: ownedLabel
                                    anchors.centerIn: parent
                                    textFormat: Text.PlainText
                                    text: qsTr("当前拥有") + " " + sheet.ownedAmount
                                    font.family: AppTheme.songFontFamily
                                    font.pixelSize: 12 * AppTheme.textScale
                                    color: ColorHelper.withAlpha(root.foreground, 0.8)
                                }
                            }
                        }
                    }
                }

                // The rarity panel: covers the card as it slides up, then
                // shrinks toward the top edge to a band of 3 %.
                Rectangle {
                    objectName: "rarityBand"
                    width: parent.width
                    height: parent.height * (1 - 0.97 * root.bandProgress)
                    color: sheet.rarityColor
                }
                Row {
                    anchors.right: parent.right
                    anchors.rightMargin: 24
                    y: 1
                    spacing: 0
                    opacity: root.belowProgress
                    Repeater {
                        model: sheet.star
                        MaterialIcon {
                            glyph: "\ue838"
                            size: 10
                            color: ColorHelper.withAlpha("white", 0.4)
                        }
                    }
                }
            }
        }

        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 12
            opacity: root.belowProgress

            SheetButton {
                id: useButton
                objectName: "useButton"
                visible: sheet.usable
                anchors.horizontalCenter: parent.horizontalCenter
                fill: sheet.rarityColor
                glyph: "\ue5c8"
                glyphAfter: true
                text: qsTr("使用")
                onActivated: sheet.use()
            }
            BetterCard {
                objectName: "priceChip"
                visible: sheet.hasBuyMap
                anchors.horizontalCenter: parent.horizontalCenter
                radius: 16
                showBorder: true
                width: priceRow.implicitWidth + 24
                height: priceRow.implicitHeight + 4
                Row {
                    id: priceRow
                    x: 12
                    y: 2
                    spacing: 4
                    ItemImage {
                        anchors.verticalCenter: parent.verticalCenter
                        itemId: sheet.currencyId
                        width: 14
                        height: 14
                    }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        textFormat: Text.PlainText
                        text: sheet.priceText
                        font.family: AppTheme.songFontFamily
                        font.pixelSize: 14 * AppTheme.textScale
                        opacity: 0.4
                        color: root.foreground
                    }
                }
            }
            SheetButton {
                objectName: "buyButton"
                visible: sheet.hasBuyMap
                anchors.horizontalCenter: parent.horizontalCenter
                fill: sheet.rarityColor
                glyph: "\uf1cc"
                text: qsTr("购买")
                onActivated: sheet.buy()
            }
        }
    }

    // The bulb chip exists only on a sheet opened from the bulb shop: a
    // chip that is not shown asks the server nothing.
    Loader {
        active: sheet.hasBuyMap
        anchors.right: parent.right
        anchors.rightMargin: 24
        // Measured from under the desktop frame's bar, so that the chip
        // does not lie over the window's caption buttons.
        y: root.barBottom + 16
        sourceComponent: ItemCounterWidget {
            objectName: "bulbChip"
            opacity: root.belowProgress
            type: 1
            backgroundColor: AppTheme.cardColor
        }
    }

    function viewPicture() {
        DialogHelper.showCustomDialog("ImageViewerDialog", {
            source: NetworkImages.itemSource(sheet.itemId),
            backdropOpacity: 0.3
        })
    }
}
