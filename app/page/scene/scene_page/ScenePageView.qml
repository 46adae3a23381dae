import QtQuick
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Me
import Tarvo.ScenePage
// The focus home: a tinted background, the quick-focus panel, the menu
// panel and the scene pager stacked under the blurred header with the
// greeting, the avatar and the tab row. `viewIndex` fades one panel in.
Item {
    id: root
    objectName: "scenePageView"
    property ScenePageModel model
    readonly property real headerHeight: 146 + Global.getDeviceSafeArea(Qt.AlignTop)
    readonly property color baseColor: model && model.selectedSceneColor.valid ? model.selectedSceneColor : Global.dynamicColor
    readonly property string backgroundSetting: Global.settings.map.revision >= 0 ? Global.settings.get("overrideHomePageBackgroundColor") : "false"

    Component.onCompleted: if (model) model.start()

    // The tint of the page's background: the scene or accent colour fading
    // out down the page's top half, or the plain background.
    component SceneTint: Rectangle {
        property color c
        property bool plain
        // The gradient replaces the colour when there is one; a transparent
        // colour would leave the rectangle, gradient and all, undrawn.
        color: AppTheme.scaffoldBackground
        gradient: plain ? null : grad
        Gradient {
            id: grad
            GradientStop { position: 0.0; color: Qt.rgba(c.r, c.g, c.b, 0.3) }
            GradientStop { position: 0.25; color: Qt.rgba(c.r, c.g, c.b, 0.1) }
            GradientStop { position: 0.5; color: Qt.rgba(c.r, c.g, c.b, 0) }
            GradientStop { position: 1.0; color: Qt.rgba(c.r, c.g, c.b, 0) }
        }
    }
    onModelChanged: if (model) model.start()

    // The page's first frame with its pages built has been shown (or, in a
    // window that does not draw, a second went by): what it does not show
    // (the neighbouring scene pages, the sections below the fold, the rows
    // past the window) is built after it.
    readonly property bool settled: firstFrame.drawn || settleTimer.fired
    // The page in view is built (the store's first read may land after
    // the page's own first frames, which show the header band alone).
    readonly property bool pageInView: !!pager.currentItem && pager.currentItem.status === Loader.Ready
    FrameMark {
        id: firstFrame
        parent: body
        visible: root.pageInView
        startupTrace: "focus home page first frame"
    }
    Timer {
        id: settleTimer
        property bool fired: false
        interval: 1000
        running: root.pageInView && !firstFrame.drawn && !fired
        onTriggered: fired = true
    }

    Item {
        id: body
        anchors.fill: parent
        visible: !!root.model && root.model.isCurrentPage
        opacity: 0
        Component.onCompleted: opacity = 1
        Behavior on opacity { NumberAnimation { duration: 500; easing.type: Easing.OutCubic } }

        Item {
            id: backdrop
            anchors.fill: parent
            // 1. The page background.
            Rectangle { anchors.fill: parent; color: AppTheme.scaffoldBackground }
            // 2. The scene or accent gradient (or the plain background).
            SceneTint {
                objectName: "sceneGradient"
                anchors.fill: parent
                c: root.baseColor
                plain: root.backgroundSetting === "true"
            }
            // 3. Quick focus, built the first time it is shown. The panels
            // load by URL so that their files and the types they use are
            // loaded then too, not with this page.
            Loader {
                id: quickFocus
                anchors.fill: parent
                readonly property bool shown: !!root.model && root.model.viewIndex === 1
                active: shown || item !== null
                opacity: shown ? 1 : 0
                enabled: opacity > 0.5
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: 300 } }
                function open() { if (active && source == "") setSource("QuickFocusPanel.qml", { topInset: root.headerHeight, model: root.model }) }
                onActiveChanged: open()
                Component.onCompleted: open()
                Binding { target: quickFocus.item; property: "topInset"; value: root.headerHeight; when: quickFocus.item !== null }
                Binding { target: quickFocus.item; property: "model"; value: root.model; when: quickFocus.item !== null }
            }
            // 4. The menu panel, built the first time it is shown.
            Loader {
                id: menuPanel
                anchors.fill: parent
                readonly property bool shown: !!root.model && root.model.viewIndex === 3
                active: shown || item !== null
                opacity: shown ? 1 : 0
                enabled: opacity > 0.5
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: 300 } }
                function open() { if (active && source == "") setSource("SceneMenuPanel.qml", { topInset: root.headerHeight, model: root.model }) }
                onActiveChanged: open()
                Component.onCompleted: open()
                Binding { target: menuPanel.item; property: "topInset"; value: root.headerHeight; when: menuPanel.item !== null }
                Binding { target: menuPanel.item; property: "model"; value: root.model; when: menuPanel.item !== null }
            }
            // 5. The scene pager.
            ListView {
                id: pager
                objectName: "scenePager"
                anchors.fill: parent
                orientation: ListView.Horizontal
                snapMode: ListView.SnapOneItem
                // Only the page in view is built; its neighbours come with a swipe.
                cacheBuffer: 0
                highlightRangeMode: ListView.StrictlyEnforceRange
                highlightMoveDuration: 250
                boundsBehavior: Flickable.DragAndOvershootBounds
                clip: true
                // Built once the store has been read and the pager has its
                // width, so the first pages are not built twice and a pager
                // still zero wide does not build every page at once.
                model: root.model && root.model.pagesLoaded && pager.width > 0 ? root.model.pageCount : 0
                opacity: (root.model && root.model.viewIndex === 0 ? 1 : 0) * (root.model && root.model.isJumpingToScene ? 0.4 : 1)
                enabled: !!root.model && root.model.viewIndex === 0
                Behavior on opacity { NumberAnimation { duration: 200 } }
                onCurrentIndexChanged: if (root.model && currentIndex >= 0 && !moving) root.model.selectPage(currentIndex)
                onMovementEnded: if (root.model) root.model.selectPage(currentIndex)
                Connections {
                    target: root.model
                    function onPageJumpRequested(page) { pager.positionViewAtIndex(page, ListView.Beginning); pager.currentIndex = page }
                }
                // The page in view is built at once, its neighbours in the
                // frames after the page's first.
                delegate: Loader {
                    id: pageSlot
                    required property int index
                    width: pager.width
                    height: pager.height
                    // The pager has no current page yet while its first
                    // pages are made: the first page is the one in view.
                    readonly property bool inView: index === Math.max(0, pager.currentIndex)
                    active: inView || root.settled || item !== null
                    asynchronous: !inView
                    sourceComponent: ScenePageList {
                        page: pageSlot.index
                        pageModel: root.model
                        topInset: root.headerHeight + 24
                        settled: root.settled
                    }
                }
            }
        }

        // 6. The header band: blurred backdrop, greeting, avatar and tabs.
        Item {
            id: header
            objectName: "sceneHeader"
            width: parent.width
            height: root.headerHeight
            clip: true
            // The blur of what scrolls under the band. Built once the
            // page's first frame has been shown: it takes three render
            // passes (the backdrop drawn again into a texture, then the blur
            // across and down), while that frame has only the plain
            // backdrop under the band (the grid starts below it) and the page
            // is fading in from transparent.
            Loader {
                id: headerBlur
                objectName: "headerBlur"
                anchors.fill: parent
                active: AppTheme.effects && root.settled
                asynchronous: true
                source: "SceneHeaderBlur.qml"
                onLoaded: item.backdrop = backdrop
            }
            // The top of the page's own background covers the band, so what
            // scrolls under it (the market card's banner, the mode cards)
            // does not show through the greeting and the tabs; over the blur
            // it lets a trace of the blurred page through.
            Item {
                objectName: "headerBackdrop"
                anchors.fill: parent
                opacity: headerBlur.status === Loader.Ready ? 0.9 : 1
                Rectangle { anchors.fill: parent; color: AppTheme.scaffoldBackground }
                SceneTint {
                    width: parent.width
                    height: body.height
                    c: root.baseColor
                    plain: root.backgroundSetting === "true"
                }
            }
            Rectangle { anchors.fill: parent; color: ColorHelper.withAlpha(AppTheme.scaffoldBackground, 0.35) }
            Column {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.leftMargin: 32
                anchors.rightMargin: 32
                anchors.bottomMargin: 4
                spacing: 8
                Item {
                    width: parent.width
                    height: 40
                    Text {
                        objectName: "greeting"
                        anchors.left: parent.left
                        anchors.right: avatar.left
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        text: Global.largeTitle !== "" ? Global.largeTitle : qsTr("场景")
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 26 * AppTheme.textScale
                        font.weight: Font.Bold
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: AppTheme.bodyTextColor
                    }
                    Interact {
                        id: avatar
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: 34
                        height: 34
                        focusable: true
                        onTap: root.model.openMePage()
                        AccountHeadWidget { tag: "home"; size: 34 }
                    }
                }
                SceneTabRow {
                    width: parent.width
                    model: root.model
                }
            }
        }
    }
}
