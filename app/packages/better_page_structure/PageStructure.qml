import QtQuick
import QtQuick.Controls
import Tarvo.PageStructure
import Tarvo.Widget
import Tarvo.Route
// The one page frame of the app. Over the page's body (the default content)
// it draws a fixed top bar with a centred title, a back button on the left
// and `actions` on the right. The bar is transparent while the body rests at
// its top and turns into a blurred bar in the card colour at 70 % once the
// body is scrolled 8 or more, with a hairline divider; an optional bottom
// bar (bottomHeight > 0) and floating button; Escape (the back gesture) and
// the back button close the route, or call `onBack` when a handler is set.
// Routed pages read their arguments from `routeArguments`.
FocusScope {
    id: root

    // Page settings.
    property string title: ""
    property Item titleWidget: null
    property list<Item> actions
    // Content of the bottom bar (the frame's `bottom`; Item.bottom is an anchor line).
    property Item bottomWidget: null
    property real bottomHeight: 0
    default property alias body: bodyHolder.data
    property bool extendBody: false
    property bool useSafeArea: true
    property bool useTopSpacing: true
    property int backButtonType: BackButtonType.Back
    property bool showActionBar: true
    property real paddingLeft: 24
    property real paddingRight: 24
    property color backButtonColor: "transparent"
    property color backgroundColor: "transparent"
    property Item floatingActionButton: null
    property bool useWindowsNavigationView: true
    // false: the page draws no background of its own (a dialog panel does).
    property bool drawBackground: true
    // `onBack: ...` replaces closing the route.
    signal back()

    // Route settings (set by the route that shows the page).
    property string routeName: ""
    property var routeArguments: ({})

    // State.
    property bool atTop: true
    property bool atBottom: true
    readonly property real frameTop: BetterTheme.frameMarginTop
    readonly property real bodyTopMargin: PageStructureHelper.bodyTopMargin(showActionBar, useTopSpacing, useSafeArea, frameTop)
    readonly property real contentImplicitHeight: bodyHolder.childrenRect.height
    readonly property real barHeight: PageStructureHelper.titleRowTopMargin(useTopSpacing, useSafeArea, frameTop) + 36 + 8
    readonly property alias flickable: flick
    readonly property real windowBarHeight: useWindowsNavigationView ? 40 : 0
    property bool _hasOnBack: false

    Component.onCompleted: _hasOnBack = PageStructureHelper.hasHandler(root, "back")

    function handleBackPressed() {
        if (_hasOnBack) {
            root.back()
            return
        }
        // Close the route this page belongs to.
        for (let p = root.parent; p; p = p.parent) {
            if (p.isRouteLayer === true) {
                p.close()
                return
            }
        }
        RouteManager.pop()
    }
    Keys.onEscapePressed: event => {
        event.accepted = true
        handleBackPressed()
    }

    onTitleWidgetChanged: if (titleWidget) titleWidget.parent = titleSlot
    onBottomWidgetChanged: {
        if (!bottomWidget)
            return
        bottomWidget.parent = bottomSlot
        bottomWidget.anchors.fill = bottomSlot
    }
    onFloatingActionButtonChanged: if (floatingActionButton) floatingActionButton.parent = fabSlot
    onActionsChanged: {
        for (let i = 0; i < actions.length; ++i)
            actions[i].parent = actionsRow
    }

    // The desktop frame: a 40 high bar with the app name (drag area) and the
    // window caption buttons.
    Rectangle {
        id: windowBar
        visible: root.useWindowsNavigationView
        width: parent.width
        height: root.windowBarHeight
        color: AppTheme.windowBarColor
        z: 2
        WindowDragArea {
            anchors.left: parent.left
            anchors.right: caption.left
            height: parent.height
            Label {
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                text: "Tarvo"
                font.pixelSize: 12 * AppTheme.textScale
                color: AppTheme.bodyTextColor
            }
        }
        WindowCaptionButtons {
            id: caption
            anchors.right: parent.right
            backgroundColor: AppTheme.windowBarColor
        }
    }

    Rectangle {
        id: page
        y: root.windowBarHeight
        width: parent.width
        height: parent.height - root.windowBarHeight
        color: !root.drawBackground ? "transparent" : root.backgroundColor.a > 0 ? root.backgroundColor : AppTheme.surface
        clip: true

        // Body: the scaffold's scroll view, or the body as it is.
        Flickable {
            id: flick
            anchors.fill: parent
            interactive: !root.extendBody
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.DragAndOvershootBounds
            contentWidth: width
            contentHeight: root.extendBody ? height
                                           : bodyHolder.y + bodyHolder.height + root.bottomHeight
            onContentYChanged: root._track()
            onContentHeightChanged: root._track()
            onHeightChanged: root._track()

            Item {
                id: bodyHolder
                x: root.paddingLeft
                y: root.extendBody ? 0 : root.bodyTopMargin
                width: flick.width - root.paddingLeft - root.paddingRight
                height: root.extendBody ? flick.height : childrenRect.height
            }
        }

        // Top bar.
        Item {
            id: bar
            visible: root.showActionBar
            width: parent.width
            height: root.barHeight

            // What scrolls under the bar never shows through it: the bar
            // has an opaque base in the page's colour (shown as the tint
            // comes in), under the blur of that content where effects are
            // on, and under the tint.
            Rectangle {
                objectName: "barBase"
                anchors.fill: parent
                color: root.backgroundColor.a > 0 ? root.backgroundColor : AppTheme.surface
                opacity: Math.min(1, barBackground.opacity / 0.7)
            }
            // Loaded the first time it shows, kept from then on.
            Loader {
                id: barBlur
                objectName: "barBlur"
                property bool used: false
                readonly property bool wanted: AppTheme.effects && !root.atTop
                anchors.fill: parent
                visible: wanted
                active: wanted || used
                source: "PageBarBlur.qml"
                onLoaded: used = true
                Binding {
                    target: barBlur.item
                    when: barBlur.item !== null
                    property: "sourceItem"
                    value: barBlur.wanted ? flick : null
                }
            }
            Rectangle {
                id: barBackground
                objectName: "barBackground"
                anchors.fill: parent
                color: AppTheme.cardColor
                opacity: root.atTop ? 0 : 0.7
                Behavior on opacity {
                    NumberAnimation { duration: 300; easing.type: Easing.Bezier; easing.bezierCurve: AppTheme.standardCurve }
                }
            }
            // Pressing on the bar moves the window.
            WindowDragArea {
                anchors.fill: parent
            }

            Item {
                id: titleRow
                y: PageStructureHelper.titleRowTopMargin(root.useTopSpacing, root.useSafeArea, root.frameTop)
                x: PageStructureHelper.backButtonLeftMargin(root.backButtonType)
                width: parent.width - x - 24
                height: 36

                readonly property real sideRoom: Math.max(backButton.visible ? backButton.width : 0, actionsRow.width)
                Label {
                    objectName: "titleLabel"
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, titleRow.width - 2 * titleRow.sideRoom - 16)
                    visible: !root.titleWidget
                    text: root.title
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 16 * AppTheme.textScale
                    font.weight: Font.Bold
                    color: AppTheme.bodyTextColor
                }
                Item {
                    id: titleSlot
                    anchors.centerIn: parent
                    width: childrenRect.width
                    height: childrenRect.height
                }
                Row {
                    id: actionsRow
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 0
                }
                PageBackButton {
                    id: backButton
                    objectName: "backButton"
                    visible: root.backButtonType !== BackButtonType.None
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    type: root.backButtonType
                    color: root.backButtonColor.a > 0 ? root.backButtonColor : BetterTheme.accentColor
                    onTap: root.handleBackPressed()
                }
            }
            Rectangle {
                objectName: "barDivider"
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: AppTheme.onSurface
                opacity: root.atTop ? 0 : 0.05
                Behavior on opacity {
                    NumberAnimation { duration: 200; easing.type: Easing.Bezier; easing.bezierCurve: AppTheme.standardCurve }
                }
            }
        }

        // Bottom bar.
        Item {
            id: bottomBar
            objectName: "bottomBar"
            visible: root.bottomHeight !== 0
            anchors.bottom: parent.bottom
            width: parent.width
            height: root.bottomHeight
            Rectangle {
                width: parent.width
                height: 1
                color: AppTheme.onSurface
                opacity: root.atBottom ? 0 : 0.05
                Behavior on opacity {
                    NumberAnimation { duration: 200; easing.type: Easing.Bezier; easing.bezierCurve: AppTheme.standardCurve }
                }
            }
            Item {
                id: bottomSlot
                y: 1
                width: parent.width
                height: parent.height - 1
            }
        }

        Item {
            id: fabSlot
            objectName: "fabSlot"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.rightMargin: 32
            anchors.bottomMargin: PageStructureHelper.floatingButtonBottom(root.bottomHeight)
            width: childrenRect.width
            height: childrenRect.height
        }
    }

    function _track() {
        if (root.extendBody)
            return
        const pixels = flick.contentY - flick.originY
        root.atTop = PageStructureHelper.atTop(pixels)
        root.atBottom = PageStructureHelper.atBottom(pixels, Math.max(0, flick.contentHeight - flick.height))
    }
}
