import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
// A grouped settings form: one rounded card per SettingItemGroup, each
// holding its rows, with the group's description below it. Rows that do not
// exist on this platform are removed from their group first.
Column {
    id: root
    property list<SettingItemGroup> groups
    property bool isSubtree: false
    property bool showBorder: false

    width: parent ? parent.width : implicitWidth

    onGroupsChanged: SettingTreeReader.applyPlatformFilter(root.groups)
    Component.onCompleted: SettingTreeReader.applyPlatformFilter(root.groups)

    Repeater {
        model: root.groups
        delegate: Column {
            id: groupView
            required property var modelData
            required property int index
            readonly property SettingItemGroup group: modelData
            readonly property bool hasItems: group.items.length > 0
            visible: !group.hidden
            width: root.width
            topPadding: root.isSubtree && hasItems ? 4 : 0
            bottomPadding: !root.isSubtree && hasItems && index < root.groups.length - 1 ? 16 : 0

            BetterCard {
                width: parent.width
                height: rows.height
                visible: groupView.hasItems
                radius: 16
                clipContent: true
                showBorder: root.showBorder
                borderInside: true
                borderColor: ColorHelper.withAlpha(AppTheme.onSurface, 0.05)
                Column {
                    id: rows
                    width: parent.width
                    Repeater {
                        model: groupView.group.items
                        delegate: SettingItemRow {
                            required property var modelData
                            required property int index
                            width: rows.width
                            item: modelData
                            isSubtree: root.isSubtree
                            isLast: index === groupView.group.items.length - 1
                        }
                    }
                }
            }
            Item {
                width: parent.width
                height: description.height + 12
                visible: groupView.group.description !== ""
                Label {
                    id: description
                    y: 12
                    width: parent.width
                    text: groupView.group.description
                    wrapMode: Text.Wrap
                    font.pixelSize: 14 * AppTheme.textScale
                    color: ColorHelper.withAlpha(AppTheme.onSurface, 0.5)
                    MouseArea {
                        anchors.fill: parent
                        enabled: groupView.group.tapDescriptionToCopy
                        cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                        onClicked: {
                            BetterTextFieldHelper.copyText(groupView.group.description)
                            DToast.toast(qsTr("已复制"))
                        }
                    }
                }
            }
        }
    }
}
