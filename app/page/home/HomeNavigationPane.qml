import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Route
import Tarvo.Me
import Tarvo.Home
// The compact navigation pane: one icon per home page (the schedule only
// while it is not hidden) with the selection indicator sliding to the
// current one, and the account item at the foot. The menu button at the top
// opens the pane over the pages with the items' titles; choosing an item
// closes it again.
Item {
    id: pane
    objectName: "navigationPane"
    property MyHomePageState homeState
    property bool expanded: false
    // Background of the opened pane (the closed one shows what lies below).
    property color openColor: AppTheme.windowBarColor
    width: 56
    z: 10

    readonly property real itemHeight: 40
    readonly property var items: homeState ? homeState.navigationItems : []
    readonly property int selected: homeState ? homeState.selectedIndex : 0

    function glyphOf(icon) {
        switch (icon) {
        case "apps": return "\ue5c3"
        case "calendar_today": return "\ue935"
        case "bar_chart": return "\ue26b"
        case "person": return "\ue7fd"
        }
        return ""
    }

    // A click outside the opened pane closes it.
    MouseArea {
        parent: pane.parent
        anchors.fill: parent
        visible: pane.expanded
        z: 9
        onClicked: pane.expanded = false
    }

    Rectangle {
        id: panel
        objectName: "navigationPanel"
        height: parent.height
        width: pane.expanded ? 220 : pane.width
        clip: true
        color: pane.expanded ? pane.openColor : "transparent"
        Behavior on width { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }

        Rectangle {
            // The opened pane's edge over the page area.
            anchors.right: parent.right
            width: 1
            height: parent.height
            color: AppTheme.dark ? Qt.rgba(1, 1, 1, 0.08) : Qt.rgba(0, 0, 0, 0.08)
            visible: pane.expanded
        }

        component PaneItem: Rectangle {
            id: cell
            property bool current: false
            property string title
            // The tooltip of the closed pane.
            property string tip: title
            property string glyph
            default property alias content: holder.data
            signal activated()
            x: 4
            width: panel.width - 8
            height: pane.itemHeight
            radius: 6
            // Reached with Tab, chosen with Enter or Space.
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: tip
            Keys.onReturnPressed: cell.activated()
            Keys.onEnterPressed: cell.activated()
            Keys.onSpacePressed: cell.activated()
            Keys.onEscapePressed: event => {
                // Escape closes the opened pane; otherwise it is the page's.
                event.accepted = pane.expanded
                pane.expanded = false
            }
            border.width: activeFocus ? 2 : 0
            border.color: Global.dynamicColor
            color: current ? (AppTheme.dark ? Qt.rgba(1, 1, 1, 0.06) : Qt.rgba(0, 0, 0, 0.045))
                           : area.containsMouse ? (AppTheme.dark ? Qt.rgba(1, 1, 1, 0.04) : Qt.rgba(0, 0, 0, 0.03))
                                                : "transparent"
            Item {
                id: holder
                x: 0
                width: pane.width - 8
                height: parent.height
                Text {
                    anchors.centerIn: parent
                    visible: cell.glyph !== ""
                    text: cell.glyph
                    font.family: AppTheme.iconFontFamily
                    font.pixelSize: 18
                    color: cell.current ? Global.dynamicColor : AppTheme.iconColor
                }
            }
            Text {
                anchors.left: holder.right
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                opacity: pane.expanded ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: 150 } }
                text: cell.title
                elide: Text.ElideRight
                font.family: AppTheme.fontFamily
                font.pixelSize: 14 * AppTheme.textScale
                color: AppTheme.bodyTextColor
            }
            MouseArea {
                id: area
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: cell.activated()
            }
            ToolTip.visible: (area.containsMouse || cell.activeFocus) && !pane.expanded && tip !== ""
            ToolTip.delay: 600
            ToolTip.text: tip
        }

        PaneItem {
            id: menuButton
            objectName: "paneMenuButton"
            y: 4
            glyph: "\ue5d2"
            tip: qsTr("菜单")
            onActivated: pane.expanded = !pane.expanded
        }

        Column {
            id: column
            anchors.top: menuButton.bottom
            anchors.topMargin: 4
            width: parent.width
            spacing: 4
            Repeater {
                model: pane.items
                PaneItem {
                    objectName: "paneItem_" + modelData.name
                    current: index === pane.selected
                    title: modelData.title
                    glyph: pane.glyphOf(modelData.icon)
                    onActivated: {
                        pane.expanded = false
                        pane.homeState.selectNavigationItem(index)
                    }
                }
            }
        }

        // The selection indicator slides to the current item.
        Rectangle {
            objectName: "selectionIndicator"
            x: 4
            width: 3
            height: 16
            radius: 1.5
            color: Global.dynamicColor
            visible: pane.items.length > 0
            y: column.y + pane.selected * (pane.itemHeight + column.spacing) + (pane.itemHeight - height) / 2
            Behavior on y { NumberAnimation { duration: 500; easing.type: Easing.Linear } }
        }

        PaneItem {
            id: account
            objectName: "accountItem"
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 8
            title: pane.homeState ? pane.homeState.accountTitle : ""
            onActivated: {
                pane.expanded = false
                pane.homeState.selectAccount()
            }
            AccountHeadWidget {
                anchors.centerIn: parent
                size: 18
                tag: "windowsSider"
                // The pane item takes the tap.
                enabled: false
            }
        }
    }
}
