import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Box
// An item's card in a row whose one trailing action is "删除": swiping
// towards the start reveals it (80 wide), a swipe past 75 % of the row
// performs it at once. The deletion asks nothing and takes the item from the
// store 400 ms later (`rowState.deleteItem`); the row folds away when
// `rowState.deleted` reports it. The Delete key does the same from the
// keyboard. The "more" button, shown while the row is hovered or focused,
// opens the item's menu there; the card keeps its right edge free for it,
// so the button never lies over the card's own controls (the star).
Item {
    id: root
    property var boxData: ({})
    property var options: ({})
    property bool noPadding: false
    property bool transparentBackground: true
    // Rows come many at a time when a list arrives: the card's content is
    // made between frames. A list that pages by its rows' heights turns it
    // off (rows would stay short until their content came, and every page
    // would be let in at once).
    property bool asyncContent: true
    // The card's content waits while this holds (see BoxItemWidget).
    property bool holdContent: false
    // Offers deleteItem(boxData) and the signal deleted(uuid, removed).
    property QtObject rowState
    property real offset: 0
    property bool removed: false
    readonly property real actionWidth: 80
    readonly property real menuButtonRoom: 32
    readonly property string uuid: boxData && boxData.uuid ? boxData.uuid : ""

    implicitHeight: cardItem.hidden || removed ? 0 : cardItem.implicitHeight
    visible: !cardItem.hidden
    // Clipped only while swiped or folding away: at rest nothing reaches
    // past the row, and an unclipped row draws together with its neighbours.
    clip: offset !== 0 || removed
    opacity: removed ? 0 : 1
    Behavior on implicitHeight {
        enabled: root.removed
        NumberAnimation { duration: 400; easing.type: Easing.OutQuart }
    }
    Behavior on opacity { NumberAnimation { duration: 400; easing.type: Easing.OutQuart } }

    // A new item (also a row reused for another item) starts closed.
    onBoxDataChanged: {
        settle.stop()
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
    function performDelete() {
        moveTo(-root.width)
        if (root.rowState)
            root.rowState.deleteItem(root.boxData)
    }

    Connections {
        target: root.rowState
        ignoreUnknownSignals: true
        function onDeleted(uuid, removed) {
            if (uuid !== root.uuid)
                return
            if (removed)
                root.removed = true
            else
                root.moveTo(0)
        }
    }

    // The action behind the row, made only while the row is swiped.
    Loader {
        active: root.offset < 0
        anchors.right: parent.right
        width: Math.max(root.actionWidth, -root.offset)
        height: cardItem.height
        sourceComponent: Rectangle {
            objectName: "swipeDeleteAction"
            radius: 12
            color: "#F44336"
            Text {
                anchors.centerIn: parent
                text: qsTr("删除")
                color: "white"
                font.family: AppTheme.fontFamily
                font.pixelSize: 16 * AppTheme.textScale
            }
            MouseArea { anchors.fill: parent; onClicked: root.performDelete() }
        }
    }

    BoxItemWidget {
        id: cardItem
        x: root.offset
        width: root.width
        boxData: root.boxData
        options: root.options
        noPadding: root.noPadding
        transparentBackground: root.transparentBackground
        trailingInset: root.menuButtonRoom
        dragAlongX: false
        asyncContent: root.asyncContent
        holdContent: root.holdContent
        Keys.onDeletePressed: root.performDelete()
    }

    HoverHandler { id: hover }

    // The "more" button shows while the row is hovered or has the keyboard.
    // It is made the first time it shows (most rows never do) and then kept:
    // a menu it opened stays anchored to it.
    readonly property bool menuButtonShown: root.offset === 0 && !root.removed
                                            && (hover.hovered || cardItem.activeFocus
                                                || (moreButton.item !== null && moreButton.item.activeFocus))
    onMenuButtonShownChanged: if (menuButtonShown) moreButton.active = true
    Loader {
        id: moreButton
        active: false
        anchors.right: parent.right
        anchors.rightMargin: 4
        y: 4
        width: 28
        height: 28
        sourceComponent: Interact {
            id: button
            objectName: "rowMenuButton"
            visible: root.menuButtonShown
            focusable: true
            focusRingRadius: 14
            onTap: cardItem.card.openMenuAt(button)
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
        target: null
        yAxis.enabled: false
        property real startOffset: 0
        onActiveChanged: {
            if (active) {
                settle.stop()
                startOffset = root.offset
                return
            }
            const result = cardItem.card.swipeSettle(root.offset, root.width, root.actionWidth, true)
            if (result === "trigger")
                root.performDelete()
            else if (result === "open")
                root.moveTo(-root.actionWidth)
            else
                root.moveTo(0)
        }
        onTranslationChanged: {
            if (active)
                root.offset = Math.min(0, startOffset + translation.x)
        }
    }
}
