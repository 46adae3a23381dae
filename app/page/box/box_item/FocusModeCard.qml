import QtQuick
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Box
// A focus mode as a tile of the focus home's grids: what BoxItemWidget shows
// and does for a focus mode filling its cell (the same BoxItemCard behind
// it: tap or Enter starts the mode, a right click, the context-menu key,
// Shift+F10 or an 800 ms press opens its menu at the card, a drag carries it
// to drop targets inside the window as the item card's does), built flat
// because a page shows dozens of them at once.
// The sticky and star marks and the glowing bar are built only for the modes
// that show them.
FocusScope {
    id: root
    // The item as its envelope map (BoxData::toJson).
    property var boxData: ({})
    property bool useScale: true
    readonly property alias card: cardModel
    readonly property bool hidden: cardModel.kind === "hidden"
    readonly property bool isMode: cardModel.kind === "focusMode"
    readonly property var content: cardModel.content
    readonly property color textColor: content.textColor ?? AppTheme.onSurface
    readonly property color iconColor: content.iconColor ?? AppTheme.accent
    readonly property string family: (content.fontFamily ?? "") !== "" ? content.fontFamily : AppTheme.fontFamily

    visible: !hidden
    activeFocusOnTab: !hidden

    BoxItemCard {
        id: cardModel
        boxData: root.boxData
        shownKinds: ["focusMode"]
        anchor: frame
    }

    Keys.onPressed: event => {
        if (!root.isMode)
            return
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            cardModel.tap()
            event.accepted = true
        } else if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
            cardModel.secondaryTap()
            event.accepted = true
        }
    }

    Rectangle {
        id: frame
        objectName: "cardFrame"
        // What drop targets in the app read as the dragged item.
        readonly property var dragLocalData: cardModel.dragLocalData
        readonly property string dragText: cardModel.dragText
        visible: root.isMode
        width: root.width
        height: root.height
        radius: 16
        color: AppTheme.cardColor
        opacity: feedback.item ? feedback.item.shownOpacity : 1
        scale: feedback.item ? feedback.item.shownScale : 1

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

        MouseArea {
            id: area
            anchors.fill: parent
            enabled: !root.hidden
            hoverEnabled: true
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            cursorShape: Qt.PointingHandCursor
            // The grid and the pager around the card do not take the pointer
            // from its drag (they would end it where they start to scroll).
            preventStealing: cardDrag.dragging
            onContainsMouseChanged: root.wantFeedback()
            onPressed: mouse => {
                root.wantFeedback()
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
                grabPermissions: PointerHandler.CanTakeOverFromAnything
            }
        }

        // The tile: the icon row at the top, the name and the summary at
        // the foot (pushed down no further than under the icon row).
        Rectangle {
            id: tile
            objectName: "focusModeTile"
            anchors.fill: parent
            radius: 16
            color: root.content.fill ?? AppTheme.cardColor
            border.width: (root.content.border ?? false) ? 1 : 0
            border.color: ColorHelper.withAlpha(AppTheme.onSurface, 0.1)

            Text {
                x: 16
                y: 16 + (24 - height) / 2
                visible: text !== ""
                textFormat: Text.PlainText
                text: root.content.emoji ?? ""
                font.pixelSize: 24
            }
            Text {
                x: 16
                y: 19
                width: 18
                height: 18
                visible: (root.content.emoji ?? "") === ""
                textFormat: Text.PlainText
                text: root.content.pomodoro ? "\ue425" : "\ue422"
                color: root.iconColor
                font.family: AppTheme.iconFontFamily
                font.pixelSize: 18
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                renderType: Text.QtRendering
            }
            Loader {
                anchors.right: parent.right
                anchors.rightMargin: 16
                y: 16
                height: 24
                active: (root.content.sticky ?? false) || (root.content.starred ?? false)
                sourceComponent: marks
            }
            Text {
                id: nameText
                x: 16
                y: Math.max(40, tile.height - 16 - summaryText.height - height)
                width: tile.width - 32
                textFormat: Text.PlainText
                text: root.content.name ?? ""
                elide: Text.ElideRight
                maximumLineCount: 1
                color: root.textColor
                font.family: root.family
                font.pixelSize: 16 * AppTheme.textScale
            }
            Text {
                id: summaryText
                objectName: "focusModeSummary"
                x: 16
                y: nameText.y + nameText.height
                width: tile.width - 32
                text: root.content.summary ?? ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                maximumLineCount: 2
                opacity: 0.6
                color: root.textColor
                font.family: root.family
                font.pixelSize: 10 * AppTheme.textScale
            }
            Loader {
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                width: 36
                height: 4
                active: root.content.glowBar ?? false
                sourceComponent: glowBar
            }
        }

    }

    Loader {
        id: feedback
        active: false
    }
    function wantFeedback() {
        if (!feedback.active)
            feedback.setSource("FocusModeCardFeedback.qml", { area: area, card: cardModel, useScale: root.useScale })
        feedback.active = true
    }

    // A mode whose data cannot be read: the whole item card with its error.
    Loader {
        anchors.fill: parent
        focus: active
        // Read from the card itself, not through isMode: a binding of this
        // item may still hold the kind from before the build.
        active: cardModel.isBuilt && cardModel.kind !== "focusMode" && cardModel.kind !== "hidden"
        source: "BoxItemWidget.qml"
        onLoaded: {
            item.boxData = Qt.binding(() => root.boxData)
            item.useScale = Qt.binding(() => root.useScale)
            item.expanded = true
            item.shownKinds = ["focusMode"]
        }
    }

    Component {
        id: marks
        Row {
            spacing: 4
            MaterialIcon {
                visible: root.content.sticky ?? false
                glyph: "\ue25a"
                size: 16
                color: ColorHelper.withAlpha(root.iconColor, 0.1)
                anchors.verticalCenter: parent.verticalCenter
                MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: cardModel.toggleSticky() }
            }
            MaterialIcon {
                visible: root.content.starred ?? false
                glyph: BetterIcons.starFill
                size: 16
                color: "#FFC107"
                anchors.verticalCenter: parent.verticalCenter
                MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: cardModel.toggleStar() }
            }
        }
    }

    // Tint 1: a bar in the mode colour with its glow at the tile's foot.
    Component {
        id: glowBar
        Item {
            Rectangle {
                anchors.centerIn: parent
                anchors.verticalCenterOffset: -4
                width: parent.width + 16
                height: 8
                radius: 4
                color: ColorHelper.withAlpha(root.content.modeColor ?? AppTheme.accent, 0.2)
            }
            Rectangle {
                anchors.fill: parent
                radius: 2
                color: root.content.modeColor ?? AppTheme.accent
            }
        }
    }
}
