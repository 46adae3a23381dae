import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.PageStructure
import Tarvo.Widget
import Tarvo.Route
// A bottom dialog (DialogHelper.showBottomDialog): a panel built on the page
// frame, floating in the middle of a usable window as a card (scaling in
// from 0.8 over 300 ms above a 40 % black barrier), or rising from the
// bottom edge as a sheet when full screen or bottom is asked or the window
// is tiny. At most 512 wide and 0.9 of the window high.
RouteLayer {
    id: dialog
    objectName: "bottomDialog"
    routeLabel: "bottomDialog"
    exitDuration: 300

    property var options: ({})
    // Escape does what the back button does, also when the keyboard is on
    // the dialog itself (a focused button inside that was hidden hands it
    // back to the dialog, below its page frame).
    Keys.onEscapePressed: event => {
        event.accepted = true
        page.handleBackPressed()
    }
    // Emitted on a tap of the action bar's text button (after its callback).
    signal right2Tapped()

    readonly property bool allowFullscreen: opt("allowFullscreen", false)
    readonly property bool alwaysOnBottom: opt("alwaysOnBottom", false)
    readonly property bool showActionBar: opt("showActionBar", true)
    readonly property bool floating: DialogHelper.isFloating(width, height, allowFullscreen, alwaysOnBottom)
    readonly property var padding: {
        const p = opt("padding", null)
        return {
            left: p && p.left !== undefined ? p.left : 24,
            top: p && p.top !== undefined ? p.top : 44,
            right: p && p.right !== undefined ? p.right : 24,
            bottom: p && p.bottom !== undefined ? p.bottom : 24
        }
    }
    readonly property real bottomHeight: opt("bottomHeight", 0)
    readonly property real contentTopMargin: DialogHelper.contentTopMargin(allowFullscreen, showActionBar)
    readonly property real panelWidth: Math.min(DialogHelper.panelMaxWidth(), width - (floating ? 64 : 0))
    readonly property real panelHeight: Math.min(DialogHelper.panelMaxHeight(height),
        (allowFullscreen ? page.bodyTopMargin : 0) + content.height + bottomHeight)
    readonly property Item bodyItem: _body
    readonly property alias panel: panel
    readonly property alias page: page
    property Item _body: null
    // Whether the body has been made (or failed, or none was asked for).
    property bool bodyReady: false
    // The room the panel keeps for a body still being made.
    readonly property real _waitingHeight: 96
    property bool _enterDone: false
    // The panel's rounded clip, once its file has loaded (effects only).
    property Component _panelMask: null
    property real progress: 0

    // A sheet at the bottom edge keeps the toasts above its top.
    readonly property real toastClearance: floating || !visible ? 0 : Math.max(0, height - whole.y)
    onToastClearanceChanged: DToast.setClearance(dialog, toastClearance)
    Component.onDestruction: DToast.setClearance(dialog, 0)

    function opt(name, fallback) {
        const v = options ? options[name] : undefined
        return v === undefined || v === null ? fallback : v
    }

    dismissCallback: function() {
        const fn = opt("onDismiss", null)
        if (typeof fn === "function")
            fn()
    }

    DialogParts { id: parts }

    // Barrier: a tap outside closes the dialog.
    Rectangle {
        objectName: "barrier"
        anchors.fill: parent
        color: "black"
        opacity: (dialog.floating ? 0.4 : 0.54) * dialog.progress
        // The wheel and the hover stop at the route itself (RouteLayer).
        MouseArea {
            anchors.fill: parent
            onClicked: dialog.close()
        }
    }

    Column {
        id: whole
        width: dialog.panelWidth
        x: (dialog.width - width) / 2
        y: dialog.floating ? (dialog.height - height) / 2
                           : dialog.height - height + (1 - dialog.progress) * (panel.height + 8)
        scale: dialog.floating ? 0.8 + 0.2 * dialog.progress : 1
        transformOrigin: Item.Center

        Item {
            id: floatingSlot
            width: Math.min(parent.width, 512)
            height: childrenRect.height
            visible: children.length > 0
        }

        Item {
            id: panel
            objectName: "panel"
            width: parent.width
            height: dialog.panelHeight
            readonly property real radius: 12

            // Read by the panel's rounded clip (RoundedLayerMask).
            readonly property bool squareBottom: !dialog.floating

            // The glow and the rounded clip come where effects draw, each a
            // file of its own loaded off the UI thread: the first sheet opens
            // at once, without waiting for the effects module to load.
            Loader {
                anchors.fill: parent
                active: AppTheme.effects
                asynchronous: true
                source: "SoftGlow.qml"
                onLoaded: {
                    item.glowRadius = 16
                    item.color = Qt.rgba(0, 0, 0, 0.1)
                    item.boxRadius = Qt.binding(() => panel.radius)
                }
            }
            Item {
                id: panelBody
                objectName: "panelBody"
                anchors.fill: parent
                layer.enabled: AppTheme.effects && dialog._panelMask !== null
                layer.effect: dialog._panelMask
                Rectangle {
                    objectName: "panelBackground"
                    anchors.fill: parent
                    radius: panel.radius
                    color: dialog.opt("cardBackground", false) ? AppTheme.cardColor
                                                                : dialog.opt("backgroundColor", AppTheme.surface)
                    Rectangle {
                        // A sheet has square bottom corners.
                        visible: !dialog.floating
                        width: parent.width
                        height: panel.radius
                        anchors.bottom: parent.bottom
                        color: parent.color
                    }
                }
                PageStructure {
                    id: page
                    anchors.fill: parent
                    drawBackground: false
                    title: dialog.opt("title", "")
                    backButtonType: dialog.opt("backButtonType", BackButtonType.Cancel)
                    showActionBar: dialog.showActionBar
                    paddingLeft: dialog.padding.left
                    paddingRight: dialog.padding.right
                    extendBody: !dialog.allowFullscreen
                    useSafeArea: false
                    useTopSpacing: dialog.padding.top !== 0
                    useWindowsNavigationView: false
                    bottomHeight: dialog.bottomHeight
                    actions: [actionRow]

                    Item {
                        id: content
                        width: parent.width
                        height: dialog.contentTopMargin + holder.height + dialog.padding.bottom
                        Item {
                            id: holder
                            y: dialog.contentTopMargin
                            width: parent.width
                            height: animated.visible ? animated.height
                                  : dialog._body ? dialog._body.height
                                  : dialog.bodyReady ? 0 : dialog._waitingHeight
                            // The body: a URL's compiled on the loader thread,
                            // and made between frames, while the frame above
                            // already shows and slides in.
                            Loader {
                                id: bodyLoader
                                objectName: "bodyLoader"
                                width: holder.width
                                // A body item that asks for the focus keeps
                                // it inside the page, as one made in place.
                                focus: true
                                asynchronous: true
                                // Closed before it was made: not made at all.
                                active: dialog.bodyReady || !dialog.closing
                                onLoaded: {
                                    dialog._body = item
                                    dialog._bodyDone()
                                }
                                onStatusChanged: {
                                    if (status === Loader.Error) {
                                        console.warn("bottom dialog: the body did not load:", source)
                                        dialog._bodyDone()
                                    }
                                }
                            }
                        }
                        Column {
                            id: animated
                            y: dialog.contentTopMargin
                            width: parent.width
                            visible: !!dialog.opt("animatedChildren", null)
                        }
                    }
                }
            }
        }
    }

    Row {
        id: actionRow
        spacing: 0
        Interact {
            id: right1
            objectName: "right1"
            focusable: visible
            visible: DialogHelper.showsIconButton(dialog.opt("right1Icon", dialog.opt("right1IconData", "")))
            width: 20 + 16
            height: 20
            anchors.verticalCenter: parent.verticalCenter
            onTap: {
                const fn = dialog.opt("right1Callback", null)
                if (typeof fn === "function")
                    fn()
                UiBridge.reportEvent(dialog.requestId, "right1")
            }
            MaterialIcon {
                glyph: dialog.opt("right1Icon", dialog.opt("right1IconData", ""))
                size: 20
                color: AppTheme.accent
            }
        }
        Item {
            id: right2WidgetSlot
            width: childrenRect.width
            height: childrenRect.height
            anchors.verticalCenter: parent.verticalCenter
        }
        Interact {
            id: right2
            objectName: "right2"
            focusable: visible
            visible: DialogHelper.showsTextButton(dialog.opt("right2Text", ""))
            anchors.verticalCenter: parent.verticalCenter
            width: right2Label.implicitWidth
            height: right2Label.implicitHeight
            onTap: dialog.tapRight2()
            Label {
                id: right2Label
                textFormat: Text.PlainText
                text: dialog.opt("right2Text", "")
                color: AppTheme.accent
                font.pixelSize: 16 * AppTheme.textScale
            }
        }
    }

    function tapRight2() {
        const fn = opt("right2Callback", null)
        if (typeof fn === "function")
            fn()
        UiBridge.reportEvent(requestId, "right2")
        right2Tapped()
    }

    function _loadPanelMask() {
        if (!AppTheme.effects)
            return
        const mask = Qt.createComponent("RoundedLayerMask.qml", Component.Asynchronous, dialog)
        const take = () => {
            if (mask.status === Component.Ready)
                dialog._panelMask = mask
            else if (mask.status === Component.Error)
                console.warn(mask.errorString())
        }
        if (mask.status === Component.Loading)
            mask.statusChanged.connect(take)
        else
            take()
    }

    Component.onCompleted: {
        _loadPanelMask()
        const bodyProperties = opt("bodyProperties", {})
        const children = opt("animatedChildren", null)
        if (children) {
            const align = opt("animatedChildrenCrossAxisAlignment", "center")
            const spacing = opt("animatedChildrenSpacing", 0)
            for (let i = 0; i < children.length; ++i) {
                const wrapper = staggered.createObject(animated, { index: i, spacing: spacing })
                const child = parts.make(children[i], wrapper.slot, {})
                if (child) {
                    if (align === "start" || align === Qt.AlignLeft)
                        child.x = 0
                    else if (align === "end" || align === Qt.AlignRight)
                        child.x = Qt.binding(() => wrapper.width - child.width)
                    else
                        child.x = Qt.binding(() => (wrapper.width - child.width) / 2)
                }
            }
        } else {
            const body = opt("body", null)
            if (typeof body === "string" && body !== "") {
                bodyLoader.setSource(body, bodyProperties)
            } else if (body && typeof body.createObject === "function" && body.status === Component.Ready
                       && Object.keys(bodyProperties || {}).length === 0) {
                // A component handed over as such is compiled already: made
                // between frames too.
                bodyLoader.sourceComponent = body
            } else {
                // A component with initial properties, made at once.
                _body = parts.make(body, holder, bodyProperties)
                // The content spans the panel's width.
                if (_body)
                    _body.width = Qt.binding(() => holder.width)
            }
        }
        if (bodyLoader.status !== Loader.Loading)
            _bodyDone()
        const titleWidget = parts.make(opt("titleWidget", null), page, {})
        if (titleWidget)
            page.titleWidget = titleWidget
        parts.make(opt("right2Widget", null), right2WidgetSlot, {})
        const bottom = parts.make(opt("bottom", null), page, {})
        if (bottom) {
            bottom.width = Qt.binding(() => page.width)
            page.bottomWidget = bottom
        }
        parts.make(opt("floatingWidget", null), floatingSlot, opt("floatingProperties", {}))
        enter.start()
    }

    Component {
        id: staggered
        Item {
            id: wrapper
            property int index
            property real spacing
            readonly property alias slot: slot
            width: animated.width
            height: slot.childrenRect.height + spacing
            opacity: 0
            Item {
                id: slot
                width: parent.width
                height: childrenRect.height
                transform: Translate { id: shift; y: 10 }
            }
            SequentialAnimation {
                running: true
                PauseAnimation { duration: wrapper.index * 50 }
                ParallelAnimation {
                    NumberAnimation { target: wrapper; property: "opacity"; from: 0; to: 1; duration: 400; easing.type: Easing.Bezier; easing.bezierCurve: AppTheme.standardCurve }
                    NumberAnimation { target: shift; property: "y"; from: 10; to: 0; duration: 400; easing.type: Easing.Bezier; easing.bezierCurve: AppTheme.standardCurve }
                }
            }
        }
    }

    NumberAnimation {
        id: enter
        target: dialog
        property: "progress"
        to: 1
        duration: dialog.floating ? 300 : 250
        easing.type: Easing.Bezier
        easing.bezierCurve: AppTheme.standardCurve
        onFinished: {
            dialog._enterDone = true
            dialog._markEntered()
        }
    }
    function _bodyDone() {
        bodyReady = true
        _markEntered()
    }
    // Entered once it has slid in and its body is there.
    function _markEntered() {
        if (_enterDone && bodyReady && !closing)
            entered = true
    }
    NumberAnimation {
        id: leave
        target: dialog
        property: "progress"
        to: 0
        duration: dialog.floating ? 300 : 200
        easing.type: Easing.Bezier
        easing.bezierCurve: AppTheme.standardCurve
    }
    onClosingChanged: if (closing) { enter.stop(); leave.start() }
}
