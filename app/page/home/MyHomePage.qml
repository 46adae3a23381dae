import QtQuick
import QtQuick.Layouts
import Tarvo.Core
import Tarvo.Route
import Tarvo.Home
import Tarvo.Statistic
// The home of the app root (route "/"): the window's own title bar with the
// caption buttons, the compact navigation pane and the page area with the
// four home pages, kept alive, the floating-button slot, the focusing bubble
// and the slot-change toast of the accent colour.
Item {
    id: root
    objectName: "myHomePage"

    // Given by the route that shows the page.
    property string routeName
    property var routeArguments: ({})

    readonly property alias homeState: shellState
    readonly property color barColor: shellState.isDeviceInfoLoaded ? AppTheme.windowBarColor : "transparent"

    MyHomePageState {
        id: shellState
        // Only the home is shown while no page route lies over it.
        fullyVisible: RouteManager.stack.filter(name => name.startsWith("/")).length <= 1
    }

    Component.onCompleted: {
        shellState.start()
        shellState.updateWindowSize(width, height)
    }
    onWidthChanged: shellState.updateWindowSize(width, height)
    onHeightChanged: shellState.updateWindowSize(width, height)

    // The first-frame actions, once.
    property bool _firstFrameDone: false
    function _firstFrame() {
        if (_firstFrameDone)
            return
        _firstFrameDone = true
        shellState.onFirstFrame()
    }
    Connections {
        target: root.Window.window
        function onFrameSwapped() { root._firstFrame() }
    }
    Timer {
        // Without a window that draws (hidden, or under a test) the actions
        // still run once the home is built.
        interval: 500
        running: !root._firstFrameDone
        onTriggered: root._firstFrame()
    }

    // The schedule page's files are read ahead on the loader thread once the
    // home has drawn and a second has passed: its QML and the types its
    // views name, which its first showing would otherwise wait for (some
    // 40 to 80 ms on a busy machine). Nothing of the page is made; the
    // component is kept so that the engine keeps what it read.
    property var _schedulePageFiles: null
    Timer {
        interval: 1000
        running: root._firstFrameDone && !schedulePageLoader.active && root._schedulePageFiles === null
        onTriggered: root._schedulePageFiles = Qt.createComponent("SchedulePage.qml", Component.Asynchronous, root)
    }

    Rectangle {
        anchors.fill: parent
        color: root.barColor
        Behavior on color { ColorAnimation { duration: 200 } }
    }

    HomeTitleBar {
        id: titleBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        homeState: root.homeState
    }

    HomeNavigationPane {
        id: pane
        anchors.left: parent.left
        anchors.top: titleBar.bottom
        anchors.bottom: parent.bottom
        homeState: root.homeState
    }

    // The page area.
    Item {
        id: pageArea
        objectName: "pageArea"
        anchors.left: pane.right
        anchors.right: parent.right
        anchors.top: titleBar.bottom
        anchors.bottom: parent.bottom
        clip: true

        Rectangle {
            id: pageBackground
            anchors.fill: parent
            color: AppTheme.scaffoldBackground
            radius: 8
            // Only the top-left corner is round: cover the other three.
            Rectangle { anchors.right: parent.right; anchors.top: parent.top; width: 8; height: 8; color: parent.color }
            Rectangle { anchors.left: parent.left; anchors.bottom: parent.bottom; width: 8; height: 8; color: parent.color }
            Rectangle { anchors.right: parent.right; anchors.bottom: parent.bottom; width: 8; height: 8; color: parent.color }
        }

        // 1. The accent gradient (or the plain page background).
        Rectangle {
            id: accentGradient
            objectName: "accentGradient"
            anchors.fill: parent
            radius: 8
            readonly property bool plain: Global.settings.map.revision >= 0
                                          && Global.settings.get("overrideHomePageBackgroundColor") === "true"
            readonly property color accent: Global.dynamicColor
            opacity: plain ? 0 : 1
            Behavior on opacity { NumberAnimation { duration: 200 } }
            gradient: Gradient {
                GradientStop { position: 0.0; color: Qt.rgba(accentGradient.accent.r, accentGradient.accent.g, accentGradient.accent.b, 0.3) }
                GradientStop { position: 0.25; color: Qt.rgba(accentGradient.accent.r, accentGradient.accent.g, accentGradient.accent.b, 0.1) }
                GradientStop { position: 0.5; color: Qt.rgba(accentGradient.accent.r, accentGradient.accent.g, accentGradient.accent.b, 0) }
                GradientStop { position: 1.0; color: Qt.rgba(accentGradient.accent.r, accentGradient.accent.g, accentGradient.accent.b, 0) }
            }
        }

        // A tap on the empty parts takes the keyboard away from text fields.
        MouseArea {
            anchors.fill: parent
            onPressed: mouse => { pageArea.forceActiveFocus(); mouse.accepted = false }
        }

        // 2. The four home pages, each built when it is first shown and
        // kept alive from then on: a page never opened costs neither
        // memory nor start-up time. They load by URL so that the types of
        // a page not shown yet are not compiled either (the schedule
        // page's are read ahead once the home is up, see above).
        StackLayout {
            id: pages
            objectName: "homePages"
            anchors.fill: parent
            currentIndex: shellState.stackIndex
            Loader {
                id: scenePageLoader
                // Built when first shown, kept from then on.
                readonly property bool shown: pages.currentIndex === 0
                active: false
                onShownChanged: if (shown) active = true
                Component.onCompleted: if (shown) active = true
                source: "ScenePage.qml"
                onLoaded: root.homeState.registerPageItem("scene", item)
                Binding {
                    target: scenePageLoader.item
                    property: "pageState"
                    when: scenePageLoader.item !== null
                    value: root.homeState.started ? root.homeState.pageState("scene") : null
                }
            }
            Loader {
                id: schedulePageLoader
                objectName: "schedulePageLoader"
                // Built when first shown, kept from then on. It is built a
                // piece at a time between frames (its types loaded off the
                // UI thread): the click that opens it answers at once with
                // the empty page and a running bar, and the page appears
                // when it is whole.
                readonly property bool shown: pages.currentIndex === 1
                asynchronous: true
                active: false
                onShownChanged: if (shown) active = true
                Component.onCompleted: if (shown) active = true
                source: "SchedulePage.qml"
                onLoaded: root.homeState.registerPageItem("schedule", item)
                Binding {
                    target: schedulePageLoader.item
                    property: "pageState"
                    when: schedulePageLoader.item !== null
                    value: root.homeState.started ? root.homeState.pageState("schedule") : null
                }
            }
            Loader {
                id: statisticPageLoader
                // Built when first shown, kept from then on.
                readonly property bool shown: pages.currentIndex === 2
                active: false
                onShownChanged: if (shown) active = true
                Component.onCompleted: if (shown) active = true
                source: "StatisticPage.qml"
                onLoaded: root.homeState.registerPageItem("statistic", item)
                Binding {
                    target: statisticPageLoader.item
                    property: "pageState"
                    when: statisticPageLoader.item !== null
                    value: root.homeState.started ? root.homeState.pageState("statistic") : null
                }
            }
            Loader {
                id: mePageLoader
                // Built when first shown, kept from then on.
                readonly property bool shown: pages.currentIndex === 3
                active: false
                onShownChanged: if (shown) active = true
                Component.onCompleted: if (shown) active = true
                source: "MePage.qml"
                onLoaded: root.homeState.registerPageItem("me", item)
                Binding {
                    target: mePageLoader.item
                    property: "pageState"
                    when: mePageLoader.item !== null
                    value: root.homeState.started ? root.homeState.pageState("me") : null
                }
                Binding {
                    target: mePageLoader.item
                    property: "homeState"
                    when: mePageLoader.item !== null
                    value: root.homeState
                }
            }
        }

        // While a page is first being built: a thin running bar over the
        // top of the page area (after 200 ms, so that a quick build shows
        // none).
        Item {
            id: pageLoading
            objectName: "homePageLoading"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.leftMargin: 24
            anchors.rightMargin: 24
            height: 2
            readonly property bool loading: schedulePageLoader.shown && schedulePageLoader.status === Loader.Loading
            property bool shown: false
            onLoadingChanged: {
                if (loading)
                    pageLoadingDelay.restart()
                else {
                    pageLoadingDelay.stop()
                    shown = false
                }
            }
            Timer { id: pageLoadingDelay; interval: 200; onTriggered: pageLoading.shown = true }
            visible: shown
            clip: true
            Rectangle {
                id: pageLoadingRunner
                width: parent.width / 3
                height: parent.height
                radius: 1
                color: AppTheme.accent
                NumberAnimation on x {
                    running: pageLoading.shown
                    loops: Animation.Infinite
                    from: -pageLoadingRunner.width
                    to: pageLoading.width
                    duration: 1100
                }
            }
        }

        // 3. The floating-button slot along the bottom edge.
        Loader {
            id: floatingSlot
            objectName: "floatingSlot"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: shellState.wideLayout ? 312 : 0
            height: item ? item.implicitHeight : 0
            sourceComponent: Global.homeFloatingActionButton
        }

        // 4. The focusing bubble.
        HomeFocusingBubble {
            anchors.fill: parent
        }
    }

    HomeSlotToast {
        anchors.fill: parent
    }
}
