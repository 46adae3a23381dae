import QtQuick
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Box
// One box item as a card: the item's content by kind inside a rounded frame
// with its status bar, a tap (or Enter) for the item's first operation, a
// right click, the context-menu key, Shift+F10 or an 800 ms press for its
// menu at the card, and a drag that carries the item to drop targets. What
// it shows and does is decided by BoxItemCard; this file lays it out.
FocusScope {
    id: root
    // The item as its envelope map (BoxData::toJson).
    property var boxData: ({})
    property bool allowInteract: true
    property bool showBorder: false
    property bool noPadding: false
    property bool transparentBackground: false
    property var options: ({})
    property bool expanded: false
    property bool useScale: false
    property bool useUuidAsHeroTag: true
    // Taps go to `tapped` instead of the item's first operation.
    property bool customTap: false
    // Kind names to show (the list entry); empty shows every kind.
    property var shownKinds: []
    // The list entry turns this off so that horizontal moves swipe the row.
    property bool dragAlongX: true
    // Room kept free at the right edge inside the frame, for a button that
    // the card's owner lays over it (the rows' "more" button): the content
    // and its controls stay clear of it.
    property real trailingInset: 0
    // The content is made a piece at a time between frames (a list's rows
    // built at once then never hold the window); until it is there the
    // card shows its frame only.
    property bool asyncContent: false
    // The content waits while this holds: an owner that makes its rows in
    // turns makes the frame in one and the content in the next.
    property bool holdContent: false
    readonly property alias card: cardModel
    readonly property bool hidden: cardModel.kind === "hidden"
    readonly property color itemColor: cardModel.itemColor

    signal tapped()

    implicitWidth: hidden ? 0 : frame.implicitWidth
    implicitHeight: hidden ? 0 : frame.implicitHeight
    visible: !hidden
    activeFocusOnTab: allowInteract && !hidden

    BoxItemCard {
        id: cardModel
        boxData: root.boxData
        options: root.options
        allowInteract: root.allowInteract
        showBorder: root.showBorder
        noPadding: root.noPadding
        useUuidAsHeroTag: root.useUuidAsHeroTag
        customTap: root.customTap
        shownKinds: root.shownKinds
        anchor: frame
        onTapRequested: root.tapped()
    }

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            cardModel.tap()
            event.accepted = true
        } else if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
            cardModel.secondaryTap()
            event.accepted = true
        }
    }

    Item {
        id: frame
        objectName: "cardFrame"
        // What drop targets in the app read as the dragged item.
        readonly property var dragLocalData: cardModel.dragLocalData
        readonly property string dragText: cardModel.dragText
        width: root.width
        height: root.expanded ? root.height : implicitHeight
        implicitWidth: body.implicitWidth + 2 * cardModel.paddingHorizontal + root.trailingInset
        implicitHeight: body.implicitHeight + 2 * cardModel.paddingVertical
        visible: !root.hidden
        opacity: (cardModel.isDragging ? 0 : 1) * (area.pressed && root.allowInteract ? 0.6
                                             : area.containsMouse && root.allowInteract ? 0.8 : 1)
        scale: root.useScale && area.pressed && root.allowInteract ? 0.92 : 1
        Behavior on opacity {
            NumberAnimation { duration: 200; easing.type: Easing.Bezier; easing.bezierCurve: AppTheme.standardCurve }
        }
        Behavior on scale {
            NumberAnimation { duration: 120; easing.type: Easing.Bezier; easing.bezierCurve: AppTheme.standardCurve }
        }

        // The card's drag: inside the window a Qt Quick drag of the pointer's
        // spot (CardDrag); the platform drag below only once the pointer
        // leaves the window.
        Drag.dragType: Drag.None
        Drag.supportedActions: Qt.MoveAction
        Drag.proposedAction: Qt.MoveAction
        Drag.mimeData: ({ "text/plain": cardModel.dragText })
        Drag.onDragStarted: cardModel.updateDraggingState(true)
        Drag.onDragFinished: {
            cardModel.updateDraggingState(false)
            cardModel.pointerUp()
        }

        CardDrag {
            id: cardDrag
            sourceFrame: frame
            handler: dragHandler
            card: cardModel
        }

        Rectangle {
            anchors.fill: parent
            radius: 16
            color: root.transparentBackground ? "transparent" : AppTheme.cardColor
            border.width: cardModel.borderVisible ? 1 : 0
            border.color: ColorHelper.withAlpha(AppTheme.onSurface, 0.05)
        }

        MouseArea {
            id: area
            anchors.fill: parent
            enabled: !root.hidden
            hoverEnabled: root.allowInteract
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            cursorShape: root.allowInteract ? Qt.PointingHandCursor : Qt.ArrowCursor
            // A list around the card does not take the pointer from its
            // drag (it would end the drag where the list starts to scroll).
            preventStealing: cardDrag.dragging
            onPressed: mouse => {
                root.forceActiveFocus()
                cardModel.pointerDown(mouse.buttons, mouse.source === Qt.MouseEventNotSynthesized)
            }
            onReleased: cardModel.pointerUp()
            onClicked: mouse => {
                if (mouse.button === Qt.RightButton)
                    cardModel.secondaryTap()
                else
                    cardModel.releaseTap()
            }

            DragHandler {
                id: dragHandler
                target: null
                xAxis.enabled: root.dragAlongX
                grabPermissions: PointerHandler.CanTakeOverFromAnything
            }
        }

        Column {
            id: body
            x: cardModel.paddingHorizontal
            y: cardModel.paddingVertical
            width: parent.width - 2 * cardModel.paddingHorizontal - root.trailingInset
            height: root.expanded ? parent.height - 2 * cardModel.paddingVertical : implicitHeight
            spacing: 8

            Loader {
                id: content
                asynchronous: root.asyncContent
                width: parent.width
                height: root.expanded ? parent.height - (statusBar.visible ? statusBar.height + 8 : 0) : implicitHeight
                sourceComponent: {
                    if (!cardModel.isBuilt || root.holdContent)
                        return null
                    switch (cardModel.kind) {
                    case "todo": return todoContent
                    case "countdown": return countdownContent
                    case "scene": return sceneContent
                    case "focusMode": return focusModeContent
                    case "focusRecord": return focusRecordContent
                    case "plain": return plainContent
                    case "hidden": return null
                    default: return errorContent
                    }
                }
            }

            // Starred and sticky marks, and the mark of a repeat copy; made
            // only while shown (most kinds, todos among them, show none).
            Loader {
                id: statusBar
                objectName: "statusBar"
                active: cardModel.statusBarVisible
                visible: active
                width: parent.width
                height: visible ? implicitHeight : 0
                opacity: 0.6
                sourceComponent: Item {
                    implicitHeight: statusRow.implicitHeight
                    Row {
                        id: statusRow
                        spacing: 4
                        MaterialIcon { visible: cardModel.statusStar; glyph: BetterIcons.starFill; size: 12; color: "#FF9800" }
                    }
                    Row {
                        anchors.right: parent.right
                        spacing: 4
                        MaterialIcon { visible: cardModel.statusSticky; glyph: "\ue25a"; size: 12; color: "#607D8B" }
                        MaterialIcon { visible: cardModel.statusRepeatCopy; glyph: "\ue88e"; size: 12; color: "#2196F3" }
                        Text {
                            visible: cardModel.statusRepeatCopy
                            text: qsTr("循环预期")
                            color: "#2196F3"
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 12 * AppTheme.textScale
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        enabled: root.allowInteract
                        cursorShape: Qt.PointingHandCursor
                        onClicked: cardModel.statusBarTap()
                    }
                }
            }
        }
    }

    Component { id: todoContent; BoxItemTodoContent { card: cardModel; content: cardModel.content } }
    Component { id: countdownContent; BoxItemCountdownContent { card: cardModel; content: cardModel.content } }
    Component { id: sceneContent; BoxItemSceneContent { card: cardModel; content: cardModel.content } }
    Component { id: focusModeContent; BoxItemFocusModeContent { card: cardModel; content: cardModel.content; expanded: root.expanded } }
    Component { id: focusRecordContent; BoxItemFocusRecordContent { card: cardModel; content: cardModel.content } }
    Component {
        id: plainContent
        Text {
            textFormat: Text.PlainText
            text: cardModel.content.text ?? ""
            color: AppTheme.onSurface
            font.family: AppTheme.fontFamily
            font.pixelSize: 14 * AppTheme.textScale
            elide: Text.ElideRight
        }
    }
    Component {
        id: errorContent
        Rectangle {
            objectName: "errorContent"
            implicitHeight: errorRow.implicitHeight + 16
            radius: 8
            color: ColorHelper.withAlpha("#F44336", 0.05)
            Row {
                id: errorRow
                x: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                MaterialIcon { glyph: "\ue002"; size: 18; color: "#F44336" }
                Text {
                    textFormat: Text.PlainText
                    text: cardModel.content.text ?? ""
                    color: "#F44336"
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 14 * AppTheme.textScale
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: cardModel.errorTap()
            }
        }
    }
}
