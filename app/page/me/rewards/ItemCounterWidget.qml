import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.PageStructure
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Me

// A currency chip: the kind's icon and the user's count of its item
// ("-" while loading or signed out). A tap (or Enter) opens the item's sheet.
FocusScope {
    id: root
    property int type: 1
    // Replaces the kind's colour when set.
    property color color: "transparent"
    property color backgroundColor: "transparent"

    readonly property color tint: root.color.a > 0 ? root.color : counter.color

    implicitWidth: chip.width
    implicitHeight: chip.height
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: counter.countText

    ItemCounterState {
        id: counter
        type: root.type
    }
    Component.onCompleted: counter.start()

    function open() { Global.backpackManager.showItemDetail(counter.itemId) }
    Keys.onReturnPressed: open()
    Keys.onEnterPressed: open()

    Interact {
        id: chip
        width: row.implicitWidth + 16
        height: row.implicitHeight + 8
        onTap: root.open()
        Rectangle {
            anchors.fill: parent
            radius: 16
            color: root.backgroundColor
            border.width: 1
            border.color: ColorHelper.withAlpha(root.tint, root.activeFocus ? 1 : 0.4)
        }
        Row {
            id: row
            x: 8
            y: 4
            spacing: 8
            MaterialIcon {
                anchors.verticalCenter: parent.verticalCenter
                glyph: counter.icon
                size: 12
                color: root.tint
            }
            Label {
                objectName: "countLabel"
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: counter.countText
                opacity: counter.isLoading ? 0.4 : 1
                color: root.tint
                font.pixelSize: 12 * AppTheme.textScale
            }
        }
    }
}
