import QtQuick
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.ScenePage
// The search field card: shown while `shown`, it reports the field's
// text through `searchChanged` 500 ms after the last edit. The field is
// built the first time the card shows (a page holds the card folded away
// from its start, most often never opened).
Item {
    id: root
    property bool shown: false
    property bool showBorder: false
    property real bottomMargin: 0
    signal searchChanged(string text)
    function clear() { if (fieldSlot.item) fieldSlot.item.text = "" }

    objectName: "searchCard"
    width: parent ? parent.width : 0
    height: shown ? card.height + bottomMargin : 0
    opacity: shown ? 1 : 0
    clip: true
    Behavior on height { NumberAnimation { duration: 300; easing.type: Easing.OutCubic } }
    Behavior on opacity { NumberAnimation { duration: 300 } }

    SearchCardState {
        id: debounce
        onFired: text => root.searchChanged(text)
    }

    Rectangle {
        id: card
        width: root.width
        height: 48
        radius: 16
        transformOrigin: Item.Top
        scale: root.shown ? 1 : 0.7
        Behavior on scale { NumberAnimation { duration: 300 } }
        color: AppTheme.dark ? Qt.rgba(1, 1, 1, 0.1) : Qt.rgba(1, 1, 1, 0.6)
        border.width: root.showBorder ? 1 : 0
        border.color: ColorHelper.withAlpha(AppTheme.onSurface, 0.1)
        MaterialIcon {
            id: icon
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            glyph: "\ue8b6"
            size: 20
            color: AppTheme.bodyTextColor
            opacity: 0.4
        }
        Loader {
            id: fieldSlot
            anchors.left: icon.right
            anchors.leftMargin: 8
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            active: root.shown || item !== null
            sourceComponent: BetterTextField {
                objectName: "searchField"
                decorated: false
                dense: true
                // One line: Tab goes on to what follows the field.
                maxLines: 1
                enabled: root.shown
                onTextChanged: debounce.text = text
            }
        }
    }
}
