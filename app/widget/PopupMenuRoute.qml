import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
// A pull-down menu anchored to a rectangle of the window: below it when it
// fits (or there is more room below), else above. A tap outside dismisses
// it; picking an item closes it and runs that item's action.
RouteLayer {
    id: menu
    objectName: "popupMenu"
    routeLabel: "popupMenu"
    exitDuration: 150

    property var entries: []
    property rect anchor
    property int highlighted: -1
    // The highlighted action of a compact row entry.
    property int highlightedAction: 0
    property real progress: 0

    readonly property point position: PopupMenuHelper.placement(anchor, Qt.size(card.width, card.height),
                                                                Qt.size(width, height))

    function pick(index) {
        const entry = entries[index]
        if (entry && entry.type === "row") {
            pickAction(index, highlightedAction)
            return
        }
        if (!entry || entry.enabled === false || (entry.type && entry.type !== "item"))
            return
        // The action runs while the request is still open, then the menu goes
        // (under whatever the action opened, if anything).
        if (typeof entry.onTap === "function")
            entry.onTap()
        UiBridge.reportEvent(menu.requestId, "action", index)
        close()
    }

    // One action of a compact row entry ({type: "row", items: [{title,
    // icon, checked, onTap}]}).
    function pickAction(index, action) {
        const entry = entries[index]
        const item = entry && entry.items ? entry.items[action] : null
        if (!item || item.enabled === false)
            return
        if (typeof item.onTap === "function")
            item.onTap()
        UiBridge.reportEvent(menu.requestId, "action", index)
        close()
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onPressed: menu.close()
    }

    RectangularGlow {
        anchors.fill: card
        visible: AppTheme.effects
        opacity: menu.progress
        glowRadius: 12
        spread: 0
        cornerRadius: card.radius + glowRadius
        color: Qt.rgba(0, 0, 0, 0.12)
    }
    Rectangle {
        id: card
        objectName: "menuCard"
        x: menu.position.x
        y: menu.position.y
        width: Math.max(160, Math.min(320, list.implicitWidth))
        height: Math.min(list.implicitHeight + 12, menu.height - 16)
        radius: 12
        color: AppTheme.cardColor
        border.width: 1
        border.color: ColorHelper.withAlpha(AppTheme.onSurface, 0.06)
        opacity: menu.progress
        clip: true

        Flickable {
            anchors.fill: parent
            anchors.topMargin: 6
            anchors.bottomMargin: 6
            contentHeight: list.implicitHeight
            interactive: contentHeight > height
            Column {
                id: list
                width: card.width
                Repeater {
                    model: menu.entries
                    delegate: Loader {
                        required property var modelData
                        required property int index
                        width: list.width
                        sourceComponent: modelData.type === "divider" ? divider
                                       : modelData.type === "section" ? section
                                       : modelData.type === "row" ? actionRow : itemComponent
                        property var entry: modelData
                        property int entryIndex: index
                    }
                }
            }
        }
    }

    Component {
        id: divider
        Item {
            implicitWidth: 160
            implicitHeight: 9
            Rectangle {
                anchors.centerIn: parent
                width: parent.width - 16
                height: 1
                color: ColorHelper.withAlpha(AppTheme.onSurface, 0.1)
            }
        }
    }
    Component {
        id: section
        Label {
            leftPadding: 16
            rightPadding: 16
            topPadding: 6
            bottomPadding: 4
            textFormat: Text.PlainText
            text: entry.title || ""
            color: ColorHelper.withAlpha(AppTheme.onSurface, 0.5)
            font.pixelSize: 12 * AppTheme.textScale
        }
    }
    // A compact row of actions side by side, each an icon over its title;
    // a chosen one is tinted with the accent colour.
    Component {
        id: actionRow
        Item {
            id: rowBox
            readonly property var actions: entry.items || []
            implicitWidth: Math.max(160, actions.length * 72 + 16)
            implicitHeight: 64
            Row {
                x: 8
                y: 4
                Repeater {
                    model: rowBox.actions
                    Rectangle {
                        id: cell
                        required property var modelData
                        required property int index
                        objectName: "menuAction" + index
                        readonly property bool chosen: modelData.checked === true
                        readonly property bool lit: cellArea.containsMouse
                            || (menu.highlighted === entryIndex && menu.highlightedAction === index)
                        width: (rowBox.width - 16) / Math.max(1, rowBox.actions.length)
                        height: 56
                        radius: 8
                        color: chosen ? ColorHelper.withAlpha(AppTheme.accent, lit ? 0.2 : 0.12)
                                      : lit ? ColorHelper.withAlpha(AppTheme.onSurface, 0.06) : "transparent"
                        Column {
                            anchors.centerIn: parent
                            spacing: 4
                            MaterialIcon {
                                anchors.horizontalCenter: parent.horizontalCenter
                                glyph: cell.modelData.icon || ""
                                color: cell.chosen ? AppTheme.accent : AppTheme.iconColor
                            }
                            Label {
                                property string title: cell.modelData.title || ""
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: title
                                color: cell.chosen ? AppTheme.accent : AppTheme.bodyTextColor
                                font.pixelSize: 12 * AppTheme.textScale
                            }
                        }
                        MouseArea {
                            id: cellArea
                            anchors.fill: parent
                            hoverEnabled: true
                            cursorShape: Qt.PointingHandCursor
                            onClicked: menu.pickAction(entryIndex, cell.index)
                        }
                    }
                }
            }
        }
    }
    Component {
        id: itemComponent
        Rectangle {
            id: row
            objectName: "menuItem" + entryIndex
            readonly property bool enabledEntry: entry.enabled !== false
            implicitWidth: itemRow.implicitWidth + 32 + (entry.checked ? 32 : 0)
            implicitHeight: entry.subtitle ? 48 : 36
            color: menu.highlighted === entryIndex || area.containsMouse ? ColorHelper.withAlpha(AppTheme.onSurface, 0.06) : "transparent"
            opacity: enabledEntry ? 1 : 0.4
            Row {
                id: itemRow
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12
                MaterialIcon {
                    objectName: "menuItemIcon"
                    visible: !!entry.icon
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: entry.icon || ""
                    color: entry.destructive === true ? "#F44336" : (entry.iconColor || AppTheme.iconColor)
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    Label {
                        textFormat: Text.PlainText
                        text: entry.title || ""
                        color: entry.destructive === true ? "#F44336" : AppTheme.bodyTextColor
                    }
                    Label {
                        visible: !!entry.subtitle
                        textFormat: Text.PlainText
                        text: entry.subtitle || ""
                        color: ColorHelper.withAlpha(AppTheme.onSurface, 0.5)
                        font.pixelSize: 12 * AppTheme.textScale
                    }
                }
            }
            MaterialIcon {
                visible: !!entry.checked
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                glyph: "\ue5ca" // check
                color: AppTheme.accent
            }
            MouseArea {
                id: area
                anchors.fill: parent
                hoverEnabled: true
                enabled: row.enabledEntry
                cursorShape: Qt.PointingHandCursor
                onClicked: menu.pick(entryIndex)
            }
        }
    }

    // Keyboard, when the menu took the focus.
    function move(step) {
        const n = entries ? entries.length : 0
        for (let i = 1; i <= n; ++i) {
            const k = ((highlighted < 0 ? (step > 0 ? -1 : 0) : highlighted) + step * i + n * 2) % n
            const e = entries[k]
            if ((!e.type || e.type === "item" || e.type === "row") && e.enabled !== false) {
                highlighted = k
                highlightedAction = 0
                return
            }
        }
    }
    // Left and Right move along a compact row.
    function moveAction(step) {
        const e = highlighted >= 0 ? entries[highlighted] : null
        if (!e || e.type !== "row" || !e.items || e.items.length === 0)
            return false
        highlightedAction = (highlightedAction + step + e.items.length) % e.items.length
        return true
    }
    Keys.onUpPressed: move(-1)
    Keys.onDownPressed: move(1)
    Keys.onLeftPressed: event => { event.accepted = moveAction(-1) }
    Keys.onRightPressed: event => { event.accepted = moveAction(1) }
    Keys.onReturnPressed: if (highlighted >= 0) pick(highlighted)
    Keys.onEnterPressed: if (highlighted >= 0) pick(highlighted)
    Keys.onEscapePressed: close()

    Component.onCompleted: enter.start()
    NumberAnimation {
        id: enter
        target: menu
        property: "progress"
        to: 1
        duration: 150
        easing.type: Easing.Bezier
        easing.bezierCurve: AppTheme.standardCurve
        onFinished: menu.entered = true
    }
    NumberAnimation {
        id: leave
        target: menu
        property: "progress"
        to: 0
        duration: 150
    }
    onClosingChanged: if (closing) { enter.stop(); leave.start() }
}
