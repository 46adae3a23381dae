import QtQuick
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
// A wrapping row of choice buttons (8 apart, runs centred). Its children are
// the buttons' contents in order; a RadioButtonGroupDivider child stays a
// separator but takes its index. A tap reports the new selection through
// `changed(indexes)`; the owner stores it and sets `selectedIndexes`.
Item {
    id: root
    default property list<Item> buttons
    property var selectedIndexes: []
    property real padding: 8
    property bool isExpanded: true
    property bool isMultiSelect: false
    signal changed(var indexes)

    implicitWidth: isExpanded && parent ? parent.width : _naturalWidth
    implicitHeight: _height
    property real _naturalWidth: 0
    property real _height: 0

    function isSelected(i) {
        for (const s of root.selectedIndexes)
            if (s === i)
                return true
        return false
    }
    function tapAt(i) {
        root.changed(RadioButtonGroupHelper.next(root.selectedIndexes, i, root.isMultiSelect))
    }

    // Wrapping layout with centred runs.
    function relayout() {
        const cells = []
        for (let i = 0; i < repeater.count; ++i)
            cells.push(repeater.itemAt(i))
        if (cells.some(c => c === null))
            return
        const spacing = 8
        const available = root.width > 0 ? root.width : 1e9
        let runs = [[]], runWidth = 0, natural = 0
        for (const c of cells) {
            const w = c.implicitWidth
            if (runs[runs.length - 1].length > 0 && runWidth + spacing + w > available) {
                runs.push([])
                runWidth = 0
            }
            runWidth += (runs[runs.length - 1].length > 0 ? spacing : 0) + w
            runs[runs.length - 1].push(c)
            natural = Math.max(natural, runWidth)
        }
        let y = 0
        for (const run of runs) {
            const width = run.reduce((sum, c) => sum + c.implicitWidth, 0) + spacing * (run.length - 1)
            const height = run.reduce((h, c) => Math.max(h, c.implicitHeight), 0)
            let x = root.width > 0 ? (root.width - width) / 2 : 0
            for (const c of run) {
                c.x = x
                c.y = y + (height - c.implicitHeight) / 2
                x += c.implicitWidth + spacing
            }
            y += height + spacing
        }
        root._naturalWidth = natural
        root._height = Math.max(0, y - spacing)
    }
    onWidthChanged: Qt.callLater(relayout)

    Repeater {
        id: repeater
        model: root.buttons.length
        delegate: Item {
            id: cell
            required property int index
            readonly property Item button: root.buttons[index]
            readonly property bool divider: !!(button && button.isRadioButtonGroupDivider)
            readonly property bool selected: root.isSelected(index)
            implicitWidth: divider ? button.implicitWidth : button.implicitWidth + 2 * root.padding
            implicitHeight: divider ? button.implicitHeight : button.implicitHeight + 2 * root.padding
            width: implicitWidth
            height: implicitHeight
            onImplicitWidthChanged: Qt.callLater(root.relayout)
            onImplicitHeightChanged: Qt.callLater(root.relayout)
            Component.onCompleted: {
                button.parent = divider ? cell : slot
                Qt.callLater(root.relayout)
            }

            Interact {
                anchors.fill: parent
                visible: !cell.divider
                useScale: true
                onTap: root.tapAt(cell.index)
                Rectangle {
                    anchors.fill: parent
                    radius: 12
                    color: cell.selected ? ColorHelper.withAlpha(AppTheme.onSurface, AppTheme.dark ? 0.1 : 0.05) : "transparent"
                    border.width: 1
                    border.color: cell.selected ? "transparent" : ColorHelper.withAlpha(AppTheme.onSurface, 0.1)
                    Behavior on color { ColorAnimation { duration: 300; easing.type: Easing.Bezier; easing.bezierCurve: AppTheme.standardCurve } }
                    Behavior on border.color { ColorAnimation { duration: 300; easing.type: Easing.Bezier; easing.bezierCurve: AppTheme.standardCurve } }
                }
                Item {
                    id: slot
                    x: root.padding
                    y: root.padding
                    width: cell.button ? cell.button.implicitWidth : 0
                    height: cell.button ? cell.button.implicitHeight : 0
                    opacity: cell.selected ? 1 : 0.4
                    Behavior on opacity { NumberAnimation { duration: 300; easing.type: Easing.Bezier; easing.bezierCurve: AppTheme.standardCurve } }
                }
            }
        }
    }
}
