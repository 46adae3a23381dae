import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Box
// The entry of an item list: the item's card in a row that swipes. Swiping
// towards the end reveals "已完成"/"未完成" (todos), towards the start
// "删除" (every kind but todos and focus modes); a swipe past 75 % of the
// row performs the action. The mouse drags the row the same way. The
// "more" button, shown while the entry is hovered or focused, opens the
// item's menu (where the same actions are); the card keeps its right edge
// free for it, so the button never lies over the card's controls (the star).
Item {
    id: root
    property var boxData: ({})
    // Kind names to show; an item of another kind takes no room.
    property var shownKinds: []
    property bool allowInteract: true
    property bool expanded: false
    property bool showBorder: false
    property bool useScale: false
    readonly property alias card: cardItem.card
    readonly property bool hidden: cardItem.hidden

    property real offset: 0
    property bool removed: false
    readonly property real startActionWidth: 108
    readonly property real endActionWidth: 80
    // The "more" button's room: entries that open the item's menu, outside
    // grids (an expanded card fills its cell).
    readonly property bool hasMenuButton: allowInteract && !expanded
    readonly property real menuButtonRoom: hasMenuButton ? 32 : 0

    implicitWidth: cardItem.implicitWidth
    implicitHeight: hidden ? 0 : (removed ? 0 : cardItem.implicitHeight + (expanded ? 0 : 12))
    visible: !hidden
    clip: true
    Behavior on implicitHeight {
        enabled: root.removed
        NumberAnimation { duration: 400; easing.type: Easing.OutQuart }
    }
    opacity: removed ? 0 : 1
    Behavior on opacity { NumberAnimation { duration: 400; easing.type: Easing.OutQuart } }

    // A fresh item (the list rebuilt from the store) starts closed.
    onBoxDataChanged: {
        removed = false
        offset = 0
    }

    NumberAnimation {
        id: settle
        target: root
        property: "offset"
        duration: 400
        easing.type: Easing.OutQuart
    }
    function moveTo(value) {
        settle.stop()
        settle.to = value
        settle.start()
    }
    function performStart() {
        moveTo(0)
        cardItem.card.swipeStart()
    }
    function performEnd() {
        moveTo(0)
        cardItem.card.swipeEnd()
    }

    Connections {
        target: cardItem.card
        function onSwipeFinished(removed) {
            if (removed)
                root.removed = true
            else
                root.moveTo(0)
        }
    }

    // The actions behind the card exist only while the card is swiped
    // aside: a list builds its entries closed, so it does not pay for them.
    Loader {
        active: root.offset > 0
        y: cardItem.y
        sourceComponent: Rectangle {
            objectName: "swipeStartAction"
            width: Math.max(root.startActionWidth, root.offset)
            height: cardItem.height
            radius: 16
            color: cardItem.card.swipeStartDone ? "#9E9E9E" : "#2196F3"
            Text {
                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: cardItem.card.swipeStartTitle
                color: "white"
                font.family: AppTheme.fontFamily
                font.pixelSize: 16 * AppTheme.textScale
            }
            MouseArea { anchors.fill: parent; onClicked: root.performStart() }
        }
    }
    Loader {
        active: root.offset < 0
        anchors.right: parent.right
        y: cardItem.y
        sourceComponent: Rectangle {
            objectName: "swipeEndAction"
            width: Math.max(root.endActionWidth, -root.offset)
            height: cardItem.height
            radius: 16
            color: "#F44336"
            Text {
                anchors.centerIn: parent
                text: qsTr("删除")
                color: "white"
                font.family: AppTheme.fontFamily
                font.pixelSize: 16 * AppTheme.textScale
            }
            MouseArea { anchors.fill: parent; onClicked: root.performEnd() }
        }
    }

    BoxItemWidget {
        id: cardItem
        x: root.offset
        y: root.expanded ? 0 : 6
        width: root.width
        height: root.expanded ? root.height : implicitHeight
        boxData: root.boxData
        shownKinds: root.shownKinds
        allowInteract: root.allowInteract
        showBorder: root.showBorder
        expanded: root.expanded
        useScale: root.useScale
        trailingInset: root.menuButtonRoom
        dragAlongX: false
    }

    HoverHandler { id: hover }

    // The item's menu for the mouse and the keyboard: a "more" button
    // shown while the entry is hovered or focused. It is made the first
    // time that happens and kept from then on (a list builds its entries
    // without it; the keyboard reaches it from the focused card as before).
    readonly property bool _wantsMenuButton: root.hasMenuButton && (hover.hovered || cardItem.activeFocus)
    on_WantsMenuButtonChanged: if (_wantsMenuButton) menuButtonHolder.active = true
    Loader {
        id: menuButtonHolder
        active: false
        anchors.right: parent.right
        anchors.rightMargin: 4
        y: cardItem.y + 4
        width: 28
        height: 28
        sourceComponent: Interact {
            id: moreButton
            objectName: "entryMenuButton"
            visible: root.hasMenuButton && !root.hidden && root.offset === 0 && !root.removed
                     && (hover.hovered || activeFocus || cardItem.activeFocus)
            focusable: root.hasMenuButton
            focusRingRadius: 14
            onTap: cardItem.card.openMenuAt(moreButton)
            MaterialIcon {
                anchors.centerIn: parent
                glyph: BetterIcons.more
                size: 18
                opacity: 0.6
                color: AppTheme.onSurface
            }
            ToolTip.visible: hovered
            ToolTip.text: qsTr("更多操作")
        }
    }

    DragHandler {
        id: swipe
        target: null
        yAxis.enabled: false
        property real startOffset: 0
        onActiveChanged: {
            if (active) {
                settle.stop()
                startOffset = root.offset
                return
            }
            const toStart = root.offset > 0
            const hasAction = toStart ? cardItem.card.hasSwipeStart : cardItem.card.hasSwipeEnd
            const actionWidth = toStart ? root.startActionWidth : root.endActionWidth
            const result = cardItem.card.swipeSettle(root.offset, root.width, actionWidth, hasAction)
            if (result === "trigger")
                toStart ? root.performStart() : root.performEnd()
            else if (result === "open")
                root.moveTo(toStart ? actionWidth : -actionWidth)
            else
                root.moveTo(0)
        }
        onTranslationChanged: {
            if (!active)
                return
            let value = startOffset + translation.x
            if (value > 0 && !cardItem.card.hasSwipeStart)
                value = 0
            if (value < 0 && !cardItem.card.hasSwipeEnd)
                value = 0
            root.offset = value
        }
    }
}
