import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.ScenePage
// The header's tab row: search, "所有", one tab per scene and the gear chip
// of the menu panel, in a horizontal scroll. The scene tabs are the rows of
// a list, so only the tabs in sight (and the view's cache past it) are
// built: a user with thousands of scenes does not wait for a tab of each.
// The keyboard walks the tabs in order: a tab that takes the focus is
// scrolled into sight, and the tabs are kept in the list's child order by
// index, which the focus chain follows.
Item {
    id: root
    property ScenePageModel model
    readonly property bool bold: Global.settings.map.revision >= 0 && Global.settings.get("boldMoreUI") === "true"
    height: 40

    ListView {
        id: tabs
        objectName: "sceneTabRow"
        anchors.fill: parent
        orientation: ListView.Horizontal
        spacing: 12
        boundsBehavior: Flickable.DragAndOvershootBounds
        clip: true
        // The scene list is told about only when a refresh changed it; the
        // tabs in sight are made again then.
        model: root.model ? root.model.sceneList : []

        // The tab `item` (a row of this list, or the header's or footer's)
        // took the keyboard focus: it is brought into sight with a margin on
        // either side, so that the tabs beside it are made at once (the view
        // makes what comes into sight when it moves, the rows of its cache
        // only later) and Tab finds the next one.
        function showFocused(item) {
            const margin = 40
            const at = item.mapToItem(tabs.contentItem, 0, 0)
            const left = Math.max(tabs.originX, at.x - margin)
            const right = Math.min(tabs.originX + tabs.contentWidth, at.x + item.width + margin)
            if (left < tabs.contentX)
                tabs.contentX = left
            else if (right > tabs.contentX + tabs.width)
                tabs.contentX = Math.max(tabs.originX, right - tabs.width)
        }
        // Keeps a row made past the others in its place of the child order
        // (the order Tab follows): after the row before it, or before the row
        // after it.
        function placeInOrder(item, index) {
            const before = tabs.itemAtIndex(index - 1)
            if (before && before !== item) {
                FocusChain.placeAfter(item, before)
                return
            }
            const after = tabs.itemAtIndex(index + 1)
            if (after && after !== item)
                FocusChain.placeBefore(item, after)
            else if (tabs.footerItem)
                FocusChain.placeBefore(item, tabs.footerItem)
        }

        // The header ends with the gap before the first tab (or the gear).
        header: Item {
            width: headerRow.width + 12
            height: tabs.height
            // The header leads the child order, so Tab reaches it first.
            Component.onCompleted: {
                const first = tabs.contentItem.children[0]
                if (first && first !== this)
                    FocusChain.placeBefore(this, first)
            }
            Row {
                id: headerRow
                height: parent.height
                spacing: 12
                Interact {
                    objectName: "searchTab"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 28
                    height: 28
                    focusable: true
                    opacity: root.model && root.model.isSearching ? 1 : 0.4
                    Behavior on opacity { NumberAnimation { duration: 300 } }
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("搜索")
                    onTap: root.model.toggleSearch()
                    onActiveFocusChanged: if (activeFocus) tabs.showFocused(this)
                    MaterialIcon { anchors.centerIn: parent; glyph: "\ue8b6"; size: 22; color: AppTheme.bodyTextColor }
                }
                Interact {
                    objectName: "allTab"
                    anchors.verticalCenter: parent.verticalCenter
                    width: allLabel.implicitWidth + 4
                    height: allLabel.implicitHeight + 4
                    focusable: true
                    opacity: root.model && !root.model.selectedScene && root.model.viewIndex === 0 ? 1 : 0.4
                    Behavior on opacity { NumberAnimation { duration: 300 } }
                    onTap: root.model.selectAllTab()
                    onActiveFocusChanged: if (activeFocus) tabs.showFocused(this)
                    Text {
                        id: allLabel
                        x: 2
                        y: 2
                        text: qsTr("所有")
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 18 * AppTheme.textScale
                        font.weight: root.bold ? Font.Bold : Font.Normal
                        font.letterSpacing: 0.5
                        color: AppTheme.bodyTextColor
                    }
                }
            }
        }

        delegate: SceneTextWidget {
            required property var modelData
            required property int index
            y: (tabs.height - height) / 2
            model: root.model
            scene: modelData
            bold: root.bold
            selected: root.model.selectedSceneUuid === modelData.uuid && root.model.viewIndex === 0
            onTapped: root.model.selectSceneTab(index)
            onDropped: localData => root.model.dropOnScene(modelData.uuid, localData)
            onActiveFocusChanged: if (activeFocus) tabs.showFocused(this)
            Component.onCompleted: tabs.placeInOrder(this, index)
        }

        footer: Item {
            width: gear.x + gear.width
            height: tabs.height
            // The footer ends the child order.
            Component.onCompleted: {
                const children = tabs.contentItem.children
                const last = children[children.length - 1]
                if (last && last !== this)
                    FocusChain.placeAfter(this, last)
            }
            Interact {
                id: gear
                objectName: "menuChip"
                // The gap after the last tab (the header ends with its own).
                x: tabs.count > 0 ? 12 : 0
                anchors.verticalCenter: parent.verticalCenter
                width: 40
                height: 24
                focusable: true
                useScale: true
                ToolTip.visible: hovered
                ToolTip.text: qsTr("设置")
                onTap: root.model.toggleMenu()
                onActiveFocusChanged: if (activeFocus) tabs.showFocused(this)
                readonly property bool open: root.model && root.model.viewIndex === 3
                Rectangle {
                    width: 40
                    height: 24
                    radius: 12
                    color: gear.open ? AppTheme.onSurface : ColorHelper.withAlpha(AppTheme.onSurface, 0.05)
                    Behavior on color { ColorAnimation { duration: 300 } }
                    MaterialIcon {
                        anchors.centerIn: parent
                        glyph: "\ue8b8"
                        size: 14
                        color: gear.open ? AppTheme.cardColor : ColorHelper.withAlpha(AppTheme.onSurface, 0.4)
                    }
                }
            }
        }
    }
}
