import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.PageStructure
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Me

// The square item tile: the item's picture on a tint of its rarity colour,
// the amount badge at the bottom right (when `showAmount` and the amount is
// not 1) and the event badge "活动" at the top right. It fills the space its
// parent gives it. A tap (or Enter while focused) opens the item's detail
// sheet unless `tappable` is false.
FocusScope {
    id: root
    property int itemId: 0
    property real amount: 1
    property bool event: false
    property bool showAmount: true
    // < 0: the picture's own size within the tile.
    property real imageSize: -1
    property real imageMargin: 12
    property real borderWidth: 1
    property real fontSize: 10
    property bool tappable: true

    readonly property var info: {
        Global.backpackManager.catalogueRevision
        return Global.backpackManager.tileOf(itemId)
    }
    readonly property color rarityColor: info.color

    implicitWidth: 72
    implicitHeight: 72
    activeFocusOnTab: tappable
    Accessible.role: Accessible.Button
    Accessible.name: info.name

    function open() { Global.backpackManager.showItemDetail(root.itemId) }
    Keys.onReturnPressed: if (tappable) open()
    Keys.onEnterPressed: if (tappable) open()
    Keys.onSpacePressed: if (tappable) open()

    Interact {
        anchors.fill: parent
        implicitWidth: 0 // sized by its parent
        implicitHeight: 0
        enabled: root.tappable
        useScale: true
        onTap: root.open()

        Rectangle {
            anchors.fill: parent
            radius: 8
            color: ColorHelper.blend(root.rarityColor, AppTheme.cardColor, 0.1)
            border.width: root.borderWidth
            border.color: ColorHelper.withAlpha(root.rarityColor, root.activeFocus ? 0.8 : 0.2)

            ItemImage {
                itemId: root.info.id
                anchors.centerIn: parent
                readonly property real room: Math.max(0, Math.min(parent.width, parent.height) - 2 * root.imageMargin)
                width: root.imageSize >= 0 ? Math.min(root.imageSize, room) : room
                height: width
                sourceSize.width: 128
                sourceSize.height: 128
            }
            RoundedBox {
                objectName: "amountBadge"
                visible: root.showAmount && root.amount !== 1
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                width: amountLabel.implicitWidth + 8
                height: amountLabel.implicitHeight + 4
                color: ColorHelper.blend(root.rarityColor, "black", 0.9)
                topLeft: 4
                bottomRight: 6
                Label {
                    id: amountLabel
                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    text: String(root.amount)
                    color: "white"
                    font.family: AppTheme.songFontFamily
                    font.pixelSize: root.fontSize * AppTheme.textScale
                }
            }
            RoundedBox {
                objectName: "eventBadge"
                visible: root.event
                anchors.right: parent.right
                anchors.top: parent.top
                width: eventLabel.implicitWidth + 8
                height: eventLabel.implicitHeight + 4
                color: ColorHelper.blend(root.rarityColor, "black", 0.9)
                topRight: 6
                bottomLeft: 4
                Label {
                    id: eventLabel
                    anchors.centerIn: parent
                    text: qsTr("活动")
                    color: "white"
                    font.family: AppTheme.songFontFamily
                    font.pixelSize: root.fontSize * AppTheme.textScale
                }
            }
        }
    }
}
