import QtQuick
import QtQuick.Controls
import Tarvo.Widget
import Tarvo.Route
import Tarvo.FocusPage
// The page of the route "/scene/focus": the focus theme's screen with the
// period buttons, the window caption and (version-1 themes) the overlay with
// the focus cards and the assistant panel. Going back never closes the page
// by itself: it asks the focus-screen exit action.
Item {
    id: page
    objectName: "focusPage"
    property string routeName
    property var routeArguments: ({})
    readonly property FocusPageState pageState: st
    // The route grows the page out of the focus-mode tile with this tag.
    readonly property string sharedElementTag: st.heroTag
    focus: true

    FocusPageState {
        id: st
        pageItem: page
    }
    Component.onCompleted: st.setUp(page.routeArguments || {})
    Component.onDestruction: st.dispose()

    function handleBackPressed() { st.requestBack() }
    // Escape, F11 and Space reach the page state from anywhere inside the
    // page (the theme's web view too): it filters the window's keys.
    Keys.onBackPressed: event => { event.accepted = true; st.requestBack() }

    onWidthChanged: st.onResized()
    Connections {
        target: page.Window.window
        ignoreUnknownSignals: true
        function onVisibilityChanged(visibility) {
            if (visibility === Window.FullScreen)
                st.onFullScreen()
        }
    }
    Connections {
        target: Qt.application
        function onStateChanged() { st.appLifecycleChanged(Qt.application.state) }
    }
    Connections {
        target: AppTheme
        function onThemeChanged() { st.onBrightnessChanged() }
    }
    Connections {
        target: st
        function onLayoutContentChanged() { page.attachLayout() }
    }
    function attachLayout() {
        const item = st.layoutContent
        if (!item)
            return
        item.parent = layoutHost
        item.anchors.fill = layoutHost
    }

    Rectangle {
        id: frame
        objectName: "focusFrame"
        anchors.fill: parent
        radius: 16
        color: st.isOnlyRender ? "transparent" : (st.contentOpacity === 0 ? st.color : "black")
        Behavior on color { ColorAnimation { duration: 300 } }

        // A web theme's page takes a moment to draw its first picture
        // (seconds on a busy machine): the focus shows meanwhile in the
        // app's own view, under the page. It shows at once, not with the
        // page's fade-in, and goes with the page when the page leaves.
        property bool fadedIn: false
        Connections {
            target: st
            function onContentOpacityChanged() { if (st.contentOpacity > 0) frame.fadedIn = true }
        }
        FocusTimerLayer {
            id: timerLayer
            objectName: "focusTimerLayer"
            anchors.fill: parent
            radius: frame.radius
            visible: st.engineVersion === 2 && !st.isScenePictured && st.failureText === "" && !st.floatingWindow
                     && !(frame.fadedIn && st.contentOpacity === 0)
            timer: st.timerState
            tone: st.color
        }

        Item {
            id: stack
            anchors.fill: parent
            opacity: st.isOnlyRender ? 1 : st.contentOpacity
            Behavior on opacity {
                NumberAnimation { duration: 300; easing.type: Easing.Bezier; easing.bezierCurve: AppTheme.standardCurve }
            }

            // Layers 1 and 2: the theme's screen and the period buttons.
            Item {
                id: behind
                anchors.fill: parent

                Item {
                    id: layoutHost
                    objectName: "layoutHost"
                    anchors.fill: parent
                    visible: st.isLayoutReady
                }
                Text {
                    objectName: "loadingText"
                    anchors.centerIn: parent
                    visible: !st.isLayoutReady && st.failureText === "" && !timerLayer.visible
                    text: qsTr("加载中...")
                    color: "grey"
                    font.pixelSize: 14 * AppTheme.textScale
                }
                Column {
                    objectName: "failure"
                    anchors.centerIn: parent
                    width: Math.min(parent.width - 48, 320)
                    spacing: 16
                    visible: st.failureText !== ""
                    MaterialIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        glyph: "\ue000"
                        size: 40
                        color: "#FF9800"
                    }
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: st.failureText
                        color: "white"
                        font.pixelSize: 15 * AppTheme.textScale
                    }
                    Interact {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: leaveLabel.implicitWidth + 40
                        height: 36
                        onTap: st.requestBack()
                        Rectangle {
                            anchors.fill: parent
                            radius: 18
                            color: Qt.rgba(1, 1, 1, 0.15)
                            Text {
                                id: leaveLabel
                                anchors.centerIn: parent
                                text: qsTr("返回")
                                color: "white"
                                font.pixelSize: 14 * AppTheme.textScale
                            }
                        }
                    }
                }

                // The period buttons, centred 96 above the bottom edge.
                Flickable {
                    id: periodButtons
                    objectName: "periodButtons"
                    readonly property color tone: st.focusController ? st.focusController.color : st.color
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: parent.height - 96 - height / 2
                    width: Math.min(196, buttonsRow.width)
                    height: 36
                    contentWidth: buttonsRow.width
                    flickableDirection: Flickable.HorizontalFlick
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true
                    // Layout themes draw their own period chips.
                    visible: st.engineVersion !== 1 && (st.showStartNextButton || st.showSkipRestButton)

                    Row {
                        id: buttonsRow
                        spacing: 8
                        Interact {
                            objectName: "startNextButton"
                            visible: st.showStartNextButton
                            width: startRow.width + 24
                            height: 36
                            onTap: st.startNextPeriod()
                            Rectangle {
                                anchors.fill: parent
                                radius: 12
                                color: AppTheme.cardColor
                                Row {
                                    id: startRow
                                    anchors.centerIn: parent
                                    spacing: 4
                                    MaterialIcon {
                                        anchors.verticalCenter: parent.verticalCenter
                                        glyph: st.startNextIsWork ? "\ue425" : "\ue541"
                                        size: 16
                                        color: periodButtons.tone
                                    }
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: st.startNextIsWork ? qsTr("开始专注") : qsTr("开始休息")
                                        color: periodButtons.tone
                                        font.pixelSize: 14 * AppTheme.textScale
                                    }
                                }
                            }
                        }
                        Interact {
                            objectName: "skipRestButton"
                            visible: st.showSkipRestButton
                            width: skipRow.width + 24
                            height: 36
                            onTap: st.skipRest()
                            Rectangle {
                                anchors.fill: parent
                                radius: 12
                                color: AppTheme.cardColor
                                Row {
                                    id: skipRow
                                    anchors.centerIn: parent
                                    spacing: 4
                                    MaterialIcon {
                                        anchors.verticalCenter: parent.verticalCenter
                                        glyph: "\ue044"
                                        size: 16
                                        color: periodButtons.tone
                                    }
                                    // Shown as written.
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: "跳过休息"
                                        color: periodButtons.tone
                                        font.pixelSize: 14 * AppTheme.textScale
                                    }
                                }
                            }
                        }
                    }
                }
            }

            // Layer 3, version-1 themes only: the overlay with the cards on
            // the left and the assistant on the right. Built only while open.
            Loader {
                id: overlay
                objectName: "overlay"
                anchors.fill: parent
                active: st.engineVersion === 1 && st.overlay.offset !== 0
                sourceComponent: Item {
                    readonly property real o: st.overlay.offset
                    readonly property real w: Math.max(1, page.width)
                    readonly property real share: Math.abs(o) / w

                    Loader {
                        id: overlayBlur
                        anchors.fill: parent
                        active: AppTheme.effects
                        asynchronous: true
                        source: "FocusOverlayBlur.qml"
                        onLoaded: item.source = behind
                        Binding {
                            target: overlayBlur.item
                            when: overlayBlur.item !== null
                            property: "share"
                            value: overlayBlur.parent.share
                        }
                    }
                    Rectangle {
                        anchors.fill: parent
                        color: AppTheme.cardColor
                        opacity: Math.min(1, 0.4 * parent.share)
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: st.overlayScreenScrollTo(0, true)
                    }
                    Flickable {
                        x: parent.o - parent.w
                        width: parent.w
                        height: page.height
                        contentHeight: cards.height + 64
                        boundsBehavior: Flickable.DragAndOvershootBounds
                        flickableDirection: Flickable.VerticalFlick
                        // Taps between and around the cards close the overlay.
                        MouseArea {
                            width: parent.width
                            height: Math.max(parent.height, cards.height + 64)
                            onClicked: st.overlayScreenScrollTo(0, true)
                        }
                        Column {
                            id: cards
                            x: 24
                            y: 48
                            width: parent.width - 48
                            spacing: 16
                            Loader {
                                width: parent.width
                                active: togetherWatch.hasRoom
                                visible: active
                                sourceComponent: FocusTogetherCard { width: cards.width }
                            }
                            InstantStateCard {
                                width: parent.width
                                focusColor: st.color
                                onRecord: st.showInstantRecordDialog()
                            }
                            Loader {
                                width: parent.width
                                height: 328
                                Component.onCompleted: setSource(FocusPageHelper.componentUrl("TodayTodoCard")
                                                                 || "FocusTodayTodoList.qml")
                            }
                            TodayFocusCard { width: parent.width }
                        }
                    }
                    ChatPage {
                        x: parent.o + parent.w
                        width: parent.w
                        height: page.height
                    }
                    FocusTogetherCardState { id: togetherWatch }
                }
            }

            // Layer 4: the window caption, hidden while the floating window is on.
            Item {
                anchors.top: parent.top
                anchors.right: parent.right
                width: 138
                height: 40
                scale: 0.7
                transformOrigin: Item.TopRight
                visible: !st.floatingWindow
                WindowCaptionButtons {
                    dark: AppTheme.dark
                    backgroundColor: "transparent"
                }
            }
        }

        // Version-1 themes: a pan by touch, trackpad or stylus moves the window.
        DragHandler {
            target: null
            enabled: st.engineVersion === 1 && st.overlay.offset === 0
            acceptedDevices: PointerDevice.TouchScreen | PointerDevice.TouchPad | PointerDevice.Stylus
            onActiveChanged: if (active && page.Window.window) page.Window.window.startSystemMove()
        }
    }
}
