import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Box
// The emoji picker: the chosen value beside a delete card, then the
// category bar, the grid (8 a line) and the search bar, 360 pixels high.
Column {
    id: root
    property int requestId: 0
    property EmojiPickerState sheetState
    width: parent ? parent.width : 360
    spacing: 24

    EmojiListModel { id: emojis }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 16
        Label {
            objectName: "emojiValue"
            anchors.verticalCenter: parent.verticalCenter
            text: root.sheetState ? root.sheetState.value : ""
            color: "black"
            font.family: "Noto Color Emoji"
            font.pixelSize: 32
            width: Math.max(40, implicitWidth)
            horizontalAlignment: Text.AlignHCenter
        }
        Interact {
            objectName: "clearEmoji"
            width: 56; height: 56
            implicitWidth: 56; implicitHeight: 56
            focusable: true
            focusRingRadius: 12
            onTap: root.sheetState.clear()
            ToolTip.visible: hovered
            ToolTip.text: qsTr("删除")
            Rectangle {
                width: 56
                height: 56
                color: AppTheme.cardColor
                radius: 12
                MaterialIcon { anchors.centerIn: parent; glyph: BetterIcons.deleteIcon; size: 24 }
            }
        }
    }

    Column {
        width: root.width
        height: 360
        spacing: 8
        // Category bar.
        Row {
            id: categories
            objectName: "emojiCategories"
            width: parent.width
            height: 40
            Repeater {
                model: emojis.groups
                delegate: Interact {
                    id: tab
                    required property var modelData
                    required property int index
                    width: categories.width / Math.max(1, emojis.groups.length)
                    height: 40
                    focusable: true
                    onTap: { emojis.searchText = ""; search.text = ""; emojis.group = index }
                    ToolTip.visible: hovered
                    ToolTip.text: modelData.name
                    Label {
                        anchors.centerIn: parent
                        text: tab.modelData.emoji
                        font.family: "Noto Color Emoji"
                        font.pixelSize: 20
                        opacity: emojis.group === tab.index && emojis.searchText === "" ? 1 : 0.45
                    }
                    Rectangle {
                        anchors.bottom: parent.bottom
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: parent.width * 0.6
                        height: 2
                        radius: 1
                        color: Global.dynamicColor
                        visible: emojis.group === tab.index && emojis.searchText === ""
                    }
                }
            }
        }
        GridView {
            id: grid
            objectName: "emojiGrid"
            width: parent.width
            height: parent.height - categories.height - search.height - 16
            topMargin: 8
            clip: true
            cellWidth: width / 8
            cellHeight: 28 + 8
            model: emojis
            keyNavigationEnabled: true
            activeFocusOnTab: true
            ScrollBar.vertical: ScrollBar {}
            delegate: Interact {
                id: cell
                required property string emoji
                required property string name
                width: grid.cellWidth
                height: grid.cellHeight
                onTap: root.sheetState.value = emoji
                Keys.onReturnPressed: root.sheetState.value = emoji
                ToolTip.visible: hovered
                ToolTip.text: cell.name
                ToolTip.delay: 600
                Label {
                    anchors.centerIn: parent
                    text: cell.emoji
                    font.family: "Noto Color Emoji"
                    font.pixelSize: 28
                }
            }
            highlight: Rectangle { radius: 8; color: ColorHelper.withAlpha(AppTheme.accent, 0.2) }
            BusyIndicator { anchors.centerIn: parent; running: !emojis.ready; visible: running }
        }
        BetterTextField {
            id: search
            objectName: "emojiSearch"
            width: parent.width
            hintText: qsTr("搜索")
            dense: true
            onTextChanged: emojis.searchText = text
        }
    }
}
