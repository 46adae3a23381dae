import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Extensions
import Tarvo.Schedule
// One block of the day and week timelines: a tinted box with a coloured
// bar, the item's text, its time range and length. A first tap selects it
// for three seconds, a second opens the item; right click or long press
// opens its menu. While a todo's block is selected its edge handles (and
// its body, when the block holds both ends) drag its times in whole
// minutes; TimelineModel keeps the rules. From the keyboard the tiles are
// reached with Tab in the order of their start; Enter opens the item,
// Space selects it, the menu key opens its menu, Escape hands the keyboard
// back to the timeline.
Item {
    id: tile
    required property int index
    required property int dayIndex
    required property real startMinute
    required property real endMinute
    required property int column
    required property int columns
    required property string title
    required property color tileColor
    required property bool done
    required property string timeText
    required property string startText
    required property string endText
    required property string lengthText
    required property bool adjustable
    required property bool showTopHandle
    required property bool showBottomHandle
    required property bool selected
    property TimelineModel timeline
    property real columnWidth: 0
    property real heightPerMinute: 1
    property real leftOffset: 0
    // The part of the day that is scrolled into view (tiles outside it are
    // not drawn).
    property real viewTop: 0
    property real viewBottom: 1e9

    objectName: "eventTile"
    visible: dayIndex >= 0 && (activeFocus || y + height >= viewTop && y <= viewBottom)
    activeFocusOnTab: true
    // Tab moves through every tile of the page, also those scrolled out of
    // view (the timeline scrolls to them); past the last it leaves the tiles.
    signal tabbed(bool forward)
    Keys.onTabPressed: event => { event.accepted = true; tile.tabbed(true) }
    Keys.onBacktabPressed: event => { event.accepted = true; tile.tabbed(false) }
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            tile.timeline.openTile(tile.index, tile)
        } else if (event.key === Qt.Key_Space) {
            tile.timeline.tapTile(tile.index, tile)
        } else if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
            tile.timeline.openTileMenu(tile.index, tile)
        } else if (event.key === Qt.Key_Escape) {
            tile.timeline.leaveTile(tile.index)
            tile.escaped()
        } else {
            return
        }
        event.accepted = true
    }
    signal escaped()
    x: leftOffset + dayIndex * columnWidth + column * columnWidth / Math.max(1, columns)
    y: startMinute * heightPerMinute
    width: columnWidth / Math.max(1, columns)
    height: Math.max(endMinute - startMinute, 15) * heightPerMinute
    z: selected ? 2 : 1

    readonly property color muted: BetterExtensions.blendWithBackground(tileColor, AppTheme.onSurface, 0.5)
    readonly property bool movable: adjustable && showTopHandle && showBottomHandle

    // Drag bookkeeping: the last pointer position in window coordinates.
    property real lastY: 0
    property bool moved: false
    // A selected todo's tile can be dragged: the timeline lifts it above the
    // others meanwhile (see TimelineView).
    signal liftChanged(bool lifted)
    onSelectedChanged: liftChanged(selected && adjustable)
    Component.onCompleted: if (selected && adjustable) liftChanged(true)
    function dragTo(area, mouse, edge) {
        const y = area.mapToItem(null, mouse.x, mouse.y).y
        const dy = y - tile.lastY
        tile.lastY = y
        if (dy !== 0) {
            tile.moved = true
            tile.timeline.dragTile(tile.index, dy, edge)
        }
    }
    function leaveIfOutside() {
        if (!bodyArea.containsMouse && !bodyArea.pressed)
            tile.timeline.leaveTile(tile.index)
    }
    function endDrag(edge) {
        if (tile.moved)
            tile.timeline.endDrag(tile.index, edge)
    }

    // The tile's lines show only while they fit, so the tile needs no clip:
    // a clip would make every tile a batch of its own for the renderer
    // (hundreds of draw calls a frame in a busy week).
    property real lineHeight: 16
    property real smallLineHeight: 14
    Rectangle {
        id: body
        anchors.fill: parent
        anchors.margins: 2
        radius: 4
        color: BetterExtensions.blendWithBackground(tile.tileColor, AppTheme.cardColor, 0.2)
        opacity: 0.7
        // The grips of a selected block lie over its edges: its text keeps
        // clear of them.
        readonly property bool grips: tile.selected && tile.adjustable
        readonly property real topInset: grips && tile.showTopHandle ? Math.min(14, Math.floor(tile.height / 2)) : 0
        readonly property real bottomInset: grips && tile.showBottomHandle ? Math.min(14, Math.floor(tile.height / 2)) : 0
        readonly property real room: height - 4 - topInset - bottomInset
        Rectangle {
            x: 3; y: 3
            width: 3
            height: Math.max(0, parent.height - 6)
            radius: 1.5
            color: tile.tileColor
        }
        Column {
            x: 10
            y: 2 + body.topInset
            width: parent.width - 12
            spacing: 2
            Text {
                id: titleText
                visible: body.room >= tile.lineHeight
                width: parent.width
                text: tile.title
                color: tile.muted
                opacity: tile.done ? 0.5 : 1
                font.pixelSize: 12 * AppTheme.textScale
                font.family: AppTheme.fontFamily
                font.strikeout: tile.done
                wrapMode: Text.Wrap
                maximumLineCount: Math.max(1, Math.min(3, Math.floor(body.room / tile.lineHeight)))
                elide: Text.ElideRight
            }
            Row {
                id: timeRow
                visible: titleText.visible && titleText.height + 2 + tile.smallLineHeight <= body.room
                // While selected (only then can it be dragged) the time, which
                // changes on every drag step, is a batch of its own for the
                // renderer, so the step does not rebuild the whole timeline.
                clip: tile.selected
                opacity: 0.6
                spacing: 2
                MaterialIcon { glyph: BetterIcons.time; size: 10; color: tile.muted; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    text: tile.timeText
                    color: tile.muted
                    font.pixelSize: 10 * AppTheme.textScale
                    font.family: AppTheme.fontFamily
                    lineHeight: 1
                }
            }
            Text {
                visible: tile.lengthText !== "" && timeRow.visible
                         && titleText.height + timeRow.height + 4 + tile.smallLineHeight <= body.room
                width: parent.width
                elide: Text.ElideRight
                text: tile.lengthText
                color: tile.muted
                opacity: 0.4
                font.pixelSize: 10 * AppTheme.textScale
                font.family: AppTheme.fontFamily
            }
        }
    }
    Rectangle {
        objectName: "tileOutline"
        visible: opacity > 0
        anchors.fill: body
        radius: 4
        color: "transparent"
        border.width: 2
        border.color: tile.tileColor
        opacity: tile.selected ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 300 } }
    }

    Rectangle {
        objectName: "tileFocusRing"
        visible: tile.activeFocus
        anchors.fill: parent
        radius: 6
        color: "transparent"
        border.width: 2
        border.color: AppTheme.accent
    }

    MouseArea {
        id: bodyArea
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        cursorShape: tile.selected && tile.movable ? Qt.SizeAllCursor : Qt.PointingHandCursor
        preventStealing: tile.selected && tile.movable
        onPressed: mouse => { tile.moved = false; tile.lastY = mapToItem(null, mouse.x, mouse.y).y }
        onPositionChanged: mouse => { if (pressed && preventStealing) tile.dragTo(bodyArea, mouse, 2) }
        onReleased: tile.endDrag(2)
        onCanceled: tile.endDrag(2)
        // Leaving deselects the tile, which takes its handles away: not in
        // the middle of the hover delivery that reports the leave, and not
        // while the pointer is back over the tile (or one of its handles,
        // which are inside it).
        onExited: Qt.callLater(tile.leaveIfOutside)
        onClicked: mouse => {
            if (tile.moved)
                return
            if (mouse.button === Qt.RightButton)
                tile.timeline.openTileMenu(tile.index, tile)
            else
                tile.timeline.tapTile(tile.index, tile)
        }
        onPressAndHold: if (!tile.moved) tile.timeline.openTileMenu(tile.index, tile)

        // The edge handles exist only while the tile is selected (a week holds
        // hundreds of tiles).
        Loader {
            anchors.fill: parent
            active: tile.selected && tile.adjustable
            sourceComponent: Item {
                Repeater {
                    model: [true, false]
                    Item {
                        id: handle
                        required property bool modelData
                        readonly property bool isTop: modelData
                        objectName: isTop ? "topHandle" : "bottomHandle"
                        x: 2
                        width: tile.width - 4
                        // Inside the tile (each takes at most half of it), so
                        // the tile's area keeps the hover over them. What shows
                        // is a slim grip at the edge with the edge's time, so
                        // the block's own text stays readable under it.
                        height: Math.min(20, Math.floor(tile.height / 2))
                        y: isTop ? 0 : tile.height - height
                        visible: isTop ? tile.showTopHandle : tile.showBottomHandle
                        // Its own clip makes the handle a batch of its own for the
                        // renderer: the label that changes on every drag step then
                        // rebuilds the handle alone, not the whole timeline.
                        clip: true
                        opacity: 0
                        Component.onCompleted: opacity = 1
                        Behavior on opacity { NumberAnimation { duration: 300 } }
                        Rectangle {
                            objectName: "handleGrip"
                            width: parent.width
                            height: Math.min(14, parent.height)
                            y: handle.isTop ? 0 : parent.height - height
                            radius: 4
                            color: tile.tileColor
                            MaterialIcon {
                                anchors.centerIn: parent
                                glyph: "\ue25d"
                                size: 12
                                color: "white"
                            }
                            Text {
                                visible: parent.height >= 12
                                anchors.right: parent.right
                                anchors.rightMargin: 6
                                anchors.verticalCenter: parent.verticalCenter
                                text: handle.isTop ? tile.startText : tile.endText
                                color: "white"
                                font.pixelSize: 10 * AppTheme.textScale
                                font.family: AppTheme.fontFamily
                            }
                        }
                        MouseArea {
                            id: handleArea
                            anchors.fill: parent
                            cursorShape: Qt.SizeVerCursor
                            preventStealing: true
                            onPressed: mouse => { tile.moved = false; tile.lastY = mapToItem(null, mouse.x, mouse.y).y }
                            onPositionChanged: mouse => { if (pressed) tile.dragTo(handleArea, mouse, handle.isTop ? 0 : 1) }
                            onReleased: tile.endDrag(handle.isTop ? 0 : 1)
                            onCanceled: tile.endDrag(handle.isTop ? 0 : 1)
                        }
                    }
                }
            }
        }
    }
}
