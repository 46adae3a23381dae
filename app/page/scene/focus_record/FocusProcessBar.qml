import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
// The timeline as a row of blocks, one per process entry: a block's share
// of the width is its segment's minutes; a finish entry is a square with a
// check; a block of 0 minutes is as wide as its label.
Item {
    id: root
    property var blocks: []
    property color color: AppTheme.accent
    property bool interactive: true
    signal blockTapped(int index, rect anchor)

    readonly property real gap: 2
    readonly property real fixedWidth: {
        let sum = 0
        for (let i = 0; i < blocks.length; ++i) {
            const b = blocks[i]
            if (b.isFinish)
                sum += height
            else if (b.minutes <= 0)
                sum += zeroLabel.implicitWidth + 8
        }
        return sum + Math.max(0, blocks.length - 1) * gap
    }
    readonly property real totalMinutes: {
        let sum = 0
        for (let i = 0; i < blocks.length; ++i)
            if (!blocks[i].isFinish && blocks[i].minutes > 0)
                sum += blocks[i].minutes
        return sum
    }

    // The window rectangle of block `index`, for menus anchored at it.
    function blockRect(index) {
        const item = repeater.itemAt(index)
        if (!item)
            return Qt.rect(0, 0, 0, 0)
        const p = item.mapToItem(null, 0, 0)
        return Qt.rect(p.x, p.y, item.width, item.height)
    }

    implicitHeight: 28
    Text { id: zeroLabel; visible: false; text: "0"; font.pixelSize: 11 }

    Row {
        id: row
        spacing: root.gap
        height: root.height
        Repeater {
            id: repeater
            model: root.blocks
            delegate: Interact {
                id: block
                required property var modelData
                required property int index
                readonly property bool first: index === 0
                readonly property bool last: index === root.blocks.length - 1
                width: modelData.isFinish ? root.height
                     : modelData.minutes <= 0 ? zeroLabel.implicitWidth + 8
                     : Math.max(0, (root.width - root.fixedWidth) * modelData.minutes / Math.max(1, root.totalMinutes))
                height: root.height
                enabled: root.interactive
                onTap: root.blockTapped(index, root.blockRect(index))
                ToolTip.visible: hovered && root.interactive
                ToolTip.text: modelData.title
                // Rounded outer corners only: a rounded fill with square
                // patches on the inner sides.
                Rectangle {
                    anchors.fill: parent
                    radius: (block.first || block.last) ? 6 : 0
                    color: block.modelData.isFinish ? root.color : block.modelData.barColor
                }
                Rectangle {
                    visible: block.first && !block.last
                    x: parent.width / 2; width: parent.width / 2; height: parent.height
                    color: block.modelData.barColor
                }
                Rectangle {
                    visible: block.last && !block.first
                    width: parent.width / 2; height: parent.height
                    color: block.modelData.isFinish ? root.color : block.modelData.barColor
                }
                MaterialIcon {
                    visible: block.modelData.isFinish
                    anchors.centerIn: parent
                    glyph: "\ue86c"
                    size: 18
                    color: "white"
                }
                Text {
                    visible: !block.modelData.isFinish
                    anchors.centerIn: parent
                    text: block.modelData.minutes
                    color: Qt.rgba(1, 1, 1, 0.6)
                    font.pixelSize: 11
                    elide: Text.ElideRight
                    width: Math.min(implicitWidth, parent.width)
                    horizontalAlignment: Text.AlignHCenter
                }
            }
        }
    }
}
