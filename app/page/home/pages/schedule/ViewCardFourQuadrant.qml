import QtQuick
import QtQuick.Shapes
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Box
import Tarvo.Home
// The four-quadrant card: urgent on top, important on the right, the axes
// between them. A quadrant lists its items, makes a todo in itself on a
// double tap and takes dropped todos (their quadrant changes) and text.
BetterCard {
    id: card
    objectName: "fourQuadrantCard"
    property SchedulePageState pageState
    showBorder: true
    readonly property var colors: ["#F44336", "#FF9800", "#2196F3", "#4CAF50"]

    component Quadrant: Item {
        id: q
        property int quadrant: 0
        property SchedulePageState schedule
        property color accent: "grey"
        readonly property var items: schedule ? schedule.quadrantModel(quadrant) : null
        objectName: "quadrant" + quadrant
        clip: true
        // Only the cards in sight are built.
        ListView {
            id: qlist
            anchors.fill: parent
            anchors.margins: 6
            clip: true
            spacing: 4
            model: q.items
            // The height of a row whose card is not made yet: that of the
            // last card made.
            property real rowEstimate: 36
            // Each row is a light slot holding its place until its card,
            // made on the loader between frames, takes it: the quadrants'
            // rows that come together never build their cards in one frame.
            delegate: Item {
                id: slot
                objectName: "quadrantRow"
                required property var modelData
                readonly property Item row: card.item
                width: qlist.width
                height: row ? row.implicitHeight : qlist.rowEstimate
                Loader {
                    id: card
                    width: parent.width
                    asynchronous: true
                    // The compact card without its extra line, on the quadrant;
                    // made whole on the loader with its row.
                    sourceComponent: BoxItemWidget {
                        width: parent ? parent.width : 0
                        boxData: slot.modelData
                        allowInteract: true
                        showBorder: false
                        transparentBackground: true
                        asyncContent: false
                        options: ({ "mini": true, "showExtraData": false })
                        onImplicitHeightChanged: if (implicitHeight > 0) qlist.rowEstimate = implicitHeight
                    }
                }
                // A slot let go of while its card is being made stops the making.
                Component.onDestruction: card.active = false
            }
        }
        // An empty quadrant says how it fills.
        Column {
            objectName: "quadrantEmpty"
            visible: qlist.count === 0
            anchors.centerIn: parent
            width: parent.width - 8
            spacing: 2
            opacity: 0.2
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 4
                MaterialIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: BetterIcons.archive
                    size: 14
                    color: AppTheme.onSurface
                }
                Text {
                    text: qsTr("暂无事项")
                    font.pixelSize: 12 * AppTheme.textScale
                    font.family: AppTheme.fontFamily
                    color: AppTheme.onSurface
                }
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: qsTr("双击添加或拖入事项")
                font.pixelSize: 8 * AppTheme.textScale
                font.family: AppTheme.fontFamily
                color: AppTheme.onSurface
            }
        }
        // A view kept while the page is hidden comes back at its top.
        Connections {
            target: q.schedule
            function onIsPageVisibleChanged() {
                if (!q.schedule.isPageVisible)
                    qlist.positionViewAtBeginning()
            }
        }
        TapHandler {
            onDoubleTapped: q.schedule.addTodoToQuadrant(q.quadrant)
        }
        DropArea {
            id: qdrop
            anchors.fill: parent
            property bool acceptable: true
            // The drop takes the action the drag offers (a card: a move).
            onEntered: drag => {
                acceptable = (drag.source && drag.source.dragLocalData !== undefined) || drag.hasText
                if (acceptable)
                    drag.accept(BoxItemDrop.dropAction(drag.supportedActions))
                else
                    drag.accepted = false
            }
            onDropped: drop => {
                if (drop.source && drop.source.dragLocalData !== undefined)
                    q.schedule.dropOnQuadrant(drop.source.dragLocalData, q.quadrant)
                else if (drop.hasText)
                    q.schedule.dropTextOnQuadrant(drop.formats, drop.text, q.quadrant)
                drop.accept(BoxItemDrop.dropAction(drop.supportedActions))
            }
        }
        // The frame shown while a drag is over the quadrant, inside its
        // edge, rounded at the card's corner only (top left for 2, top right
        // for 0, bottom left for 3, bottom right for 1).
        Shape {
            id: frame
            objectName: "quadrantFrame"
            anchors.fill: parent
            readonly property real r: 16 - 2
            readonly property real tl: q.quadrant === 2 ? r : 0
            readonly property real tr: q.quadrant === 0 ? r : 0
            readonly property real bl: q.quadrant === 3 ? r : 0
            readonly property real br: q.quadrant === 1 ? r : 0
            readonly property color frameColor: qdrop.containsDrag ? (qdrop.acceptable ? q.accent : "grey") : "transparent"
            // Drawn only while a drag is over the quadrant and as the frame
            // fades after it: the smoothing layer is a multisampled texture
            // of the whole quadrant, which the view need not draw (nor make
            // its first frame wait for) while the frame is transparent.
            readonly property bool shown: qdrop.containsDrag || fade.running
            visible: shown
            layer.enabled: AppTheme.effects && shown
            layer.samples: 4
            ShapePath {
                strokeWidth: 4
                strokeColor: frame.frameColor
                fillColor: "transparent"
                Behavior on strokeColor { ColorAnimation { id: fade; duration: 300 } }
                startX: 2 + frame.tl
                startY: 2
                PathLine { x: frame.width - 2 - frame.tr; y: 2 }
                PathArc { x: frame.width - 2; y: 2 + frame.tr; radiusX: frame.tr; radiusY: frame.tr }
                PathLine { x: frame.width - 2; y: frame.height - 2 - frame.br }
                PathArc { x: frame.width - 2 - frame.br; y: frame.height - 2; radiusX: frame.br; radiusY: frame.br }
                PathLine { x: 2 + frame.bl; y: frame.height - 2 }
                PathArc { x: 2; y: frame.height - 2 - frame.bl; radiusX: frame.bl; radiusY: frame.bl }
                PathLine { x: 2; y: 2 + frame.tl }
                PathArc { x: 2 + frame.tl; y: 2; radiusX: frame.tl; radiusY: frame.tl }
            }
        }
    }

    Item {
        anchors.fill: parent
        readonly property real axis: 28
        readonly property real cellW: (width - axis) / 2
        readonly property real cellH: (height - axis) / 2
        id: grid
        Quadrant { quadrant: 2; schedule: card.pageState; accent: card.colors[2]; x: 0; y: 0; width: grid.cellW; height: grid.cellH }
        Quadrant { quadrant: 0; schedule: card.pageState; accent: card.colors[0]; x: grid.cellW + grid.axis; y: 0; width: grid.cellW; height: grid.cellH }
        Quadrant { quadrant: 3; schedule: card.pageState; accent: card.colors[3]; x: 0; y: grid.cellH + grid.axis; width: grid.cellW; height: grid.cellH }
        Quadrant { quadrant: 1; schedule: card.pageState; accent: card.colors[1]; x: grid.cellW + grid.axis; y: grid.cellH + grid.axis; width: grid.cellW; height: grid.cellH }
        // Vertical axis: 急 at the top, 缓 at the bottom.
        Rectangle { x: grid.cellW + grid.axis / 2; y: 36; width: 1; height: grid.height - 72; color: ColorHelper.withAlpha(AppTheme.onSurface, 0.05) }
        Column {
            x: grid.cellW; width: grid.axis; y: 4
            MaterialIcon { anchors.horizontalCenter: parent.horizontalCenter; glyph: "\ue5d8"; size: 12; color: Global.dynamicColor }
            Text { anchors.horizontalCenter: parent.horizontalCenter; text: qsTr("急"); font.pixelSize: 10 * AppTheme.textScale; color: Global.dynamicColor }
        }
        Column {
            x: grid.cellW; width: grid.axis; anchors.bottom: parent.bottom; anchors.bottomMargin: 4
            Text { anchors.horizontalCenter: parent.horizontalCenter; text: qsTr("缓"); font.pixelSize: 10 * AppTheme.textScale; color: Global.dynamicColor }
            MaterialIcon { anchors.horizontalCenter: parent.horizontalCenter; glyph: "\ue5db"; size: 12; color: Global.dynamicColor }
        }
        // Horizontal axis: 轻 on the left, 重 on the right.
        Rectangle { x: 36; y: grid.cellH + grid.axis / 2; height: 1; width: grid.width - 72; color: ColorHelper.withAlpha(AppTheme.onSurface, 0.05) }
        Row {
            x: 4; y: grid.cellH; height: grid.axis
            MaterialIcon { anchors.verticalCenter: parent.verticalCenter; glyph: "\ue5e0"; size: 12; color: Global.dynamicColor }
            Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr("轻"); font.pixelSize: 10 * AppTheme.textScale; color: Global.dynamicColor }
        }
        Row {
            anchors.right: parent.right; anchors.rightMargin: 4; y: grid.cellH; height: grid.axis
            Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr("重"); font.pixelSize: 10 * AppTheme.textScale; color: Global.dynamicColor }
            MaterialIcon { anchors.verticalCenter: parent.verticalCenter; glyph: "\ue5e1"; size: 12; color: Global.dynamicColor }
        }
    }
}
