import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
// The root navigator: one stack of routes, pages (CardRoute) and dialogs,
// menus and pickers alike, so that closing "the top route" closes whatever
// is on top. Every route animates itself: the stack changes at once (so it
// never ignores input while a route animates) and a popped route plays its
// exit animation above the stack before it is destroyed. Routes below an
// opaque route that has fully entered are hidden but stay alive. It carries
// out what UiBridge asks for.
//
// A push, pop or close asked for while the stack is changing (a route that
// leaves reports its close and its owner opens the next dialog; a page made
// or sized by its push asks to go) waits and runs, in the order asked, as
// soon as that change is done: nothing is dropped and nothing recurses.
StackView {
    id: nav
    readonly property bool isRootNavigator: true
    focus: true

    pushEnter: Transition {}
    pushExit: Transition {}
    popEnter: Transition {}
    popExit: Transition {}
    replaceEnter: Transition {}
    replaceExit: Transition {}

    Component { id: cardRoute; CardRoute {} }

    // The dialog, menu and picker routes compile at their first use, not
    // with the app root (with their effects, shapes and text fields they
    // are most of what the root would compile before its first frame);
    // each compiles once and is kept.
    property var _dialogRoutes: ({})
    function dialogRoute(name) {
        let component = _dialogRoutes[name]
        if (!component) {
            component = Qt.createComponent(RouteManager.dialogRouteUrl(name), Component.PreferSynchronous, nav)
            _dialogRoutes[name] = component
        }
        return component
    }

    // Pushes a named route; names outside the table push nothing.
    function pushNamed(name, args, immediate) {
        const url = RouteManager.pageUrl(name)
        if (!url) {
            console.warn("no route named", name)
            return null
        }
        return pushRoute(cardRoute, { routeName: name, routeArguments: args || {}, pageUrl: url, immediate: !!immediate })
    }
    // Pushes a page by URL as a CardRoute (pages that are pushed directly).
    function pushPage(url, name, args) {
        return pushRoute(cardRoute, { routeName: name || "", routeArguments: args || {}, pageUrl: url })
    }
    function isMenu(layer) { return !!layer && layer.routeLabel === "popupMenu" }
    // A menu belongs to what was on top when it opened: it closes when
    // another route opens over it, and when a route under it closes.
    function closeMenusAbove(index) {
        for (let i = nav.depth - 1; i > index; --i) {
            const it = nav.get(i, StackView.DontLoad)
            if (isMenu(it) && !it.closing)
                closeRoute(it)
        }
    }
    // Whether the stack is changing now; what is asked for meanwhile waits.
    readonly property bool changing: _changes > 0
    property int _changes: 0
    property var _waiting: []
    property bool _draining: false
    // Runs `change` now, or once the change under way is done.
    function _run(change) {
        if (_changes > 0) {
            _waiting.push(change)
            return
        }
        _changes++
        try {
            change()
        } catch (error) {
            // What waits still runs.
            console.error("root navigator:", error)
        } finally {
            _changes--
        }
        _runWaiting()
    }
    function _runWaiting() {
        // One loop at a time: a change run from here that makes others wait
        // returns, and this loop takes them up in turn.
        if (_draining)
            return
        _draining = true
        try {
            while (_changes === 0 && _waiting.length > 0)
                _run(_waiting.shift())
        } finally {
            _draining = false
        }
    }

    // The route pushed, or null when it could not be made or waits for a
    // change under way.
    function pushRoute(component, properties) {
        let item = null
        _run(() => {
            closeMenusAbove(0)
            hideToolTip()
            properties.navigator = nav
            // The navigator creates the route itself, so that a popped route
            // outlives its place in the stack for its exit animation.
            item = component.createObject(nav, properties)
            if (!item) {
                console.warn(component.errorString())
                return
            }
            // A route that does not take the focus leaves it where it was.
            const focused = nav.Window.activeFocusItem
            nav.push(item, {}, StackView.Immediate)
            if (item.takeFocus === false && focused)
                focused.forceActiveFocus()
            updateCoverage()
        })
        return item
    }
    // Closes the top route.
    function popRoute() { _run(_popTop) }
    function _popTop() {
        hideToolTip()
        // A route below that was closed meanwhile goes too.
        while (nav.depth > 1) {
            nav.currentItem.closing = true
            nav.pop(StackView.Immediate)
            updateCoverage()
            if (!nav.currentItem || !nav.currentItem.closing)
                return
        }
    }
    // Closes a given route; one under others is hidden at once and leaves
    // the stack when it comes to the top.
    function closeRoute(layer) { _run(() => _close(layer)) }
    function _close(layer) {
        if (!layer || layer.closing)
            return
        if (layer === nav.currentItem) {
            _popTop()
            return
        }
        const index = indexOfRoute(layer)
        layer.closing = true
        layer.visible = false
        layer._finish()
        if (!isMenu(layer) && index > 0)
            closeMenusAbove(index)
    }
    function indexOfRoute(layer) {
        for (let i = nav.depth - 1; i >= 0; --i)
            if (nav.get(i, StackView.DontLoad) === layer)
                return i
        return -1
    }

    // Tooltips: the one shared tooltip shows over every route, so it goes
    // when a route opens or closes, and it never shows for a control that a
    // route above covers.
    // Taken when the first route opens over the home page (asking for it
    // makes it, which the start need not pay for).
    property var sharedToolTip: null
    function hideToolTip() {
        // Routes open and close whatever happens to the tooltip.
        try {
            if (!sharedToolTip && nav.depth > 0)
                sharedToolTip = nav.ToolTip.toolTip
            if (sharedToolTip && sharedToolTip.visible)
                sharedToolTip.close()
        } catch (error) {
            console.warn("tooltip not hidden:", error)
        }
    }
    function routeOf(item) {
        for (let it = item; it; it = it.parent)
            if (it.isRouteLayer === true)
                return it
        return null
    }
    function topRoute() {
        for (let i = nav.depth - 1; i >= 0; --i) {
            const it = nav.get(i, StackView.DontLoad)
            if (it && !it.closing)
                return it
        }
        return null
    }
    Connections {
        target: nav.sharedToolTip
        function onOpened() {
            const owner = routeOf(nav.sharedToolTip.parent)
            if (owner && owner !== nav.topRoute())
                nav.sharedToolTip.close()
        }
    }
    // Closes every route above the home page.
    function popToHome() {
        _run(() => {
            while (nav.depth > 1)
                _popTop()
        })
    }
    // Closes the route that shows a request.
    function closeRequest(requestId) {
        _run(() => {
            for (let i = nav.depth - 1; i > 0; --i) {
                const it = nav.get(i, StackView.DontLoad)
                if (it && it.requestId === requestId) {
                    _close(it)
                    return
                }
            }
            UiBridge.reportClosed(requestId)
        })
    }
    function updateCoverage() {
        let topOpaque = 0
        for (let i = nav.depth - 1; i >= 0; --i) {
            const it = nav.get(i, StackView.DontLoad)
            if (it && it.opaque && it.entered && !it.closing) {
                topOpaque = i
                break
            }
        }
        const names = []
        for (let i = 0; i < nav.depth; ++i) {
            const it = nav.get(i, StackView.DontLoad)
            if (!it)
                continue
            it.covered = i < topOpaque
            if (!it.closing)
                names.push(it.routeLabel)
        }
        RouteManager.reportStack(names)
    }
    onDepthChanged: Qt.callLater(updateCoverage)
    onCurrentItemChanged: if (currentItem && currentItem.takeFocus !== false) currentItem.forceActiveFocus()

    Component.onCompleted: {
        UiBridge.setPresenter(nav)
        pushNamed("/", {}, true)
    }
    Component.onDestruction: UiBridge.setPresenter(null)

    Connections {
        target: UiBridge
        function onPushRequested(name, args) { nav.pushNamed(name, args) }
        function onPopRequested() { nav.popRoute() }
        function onPopToHomeRequested() { nav.popToHome() }
        function onCloseRequestRequested(requestId) { nav.closeRequest(requestId) }
        function onBottomDialogRequested(requestId, options) {
            nav.pushRoute(dialogRoute("BottomDialogRoute"), { requestId: requestId, options: options })
        }
        function onEditTextDialogRequested(requestId, options) {
            nav.pushRoute(dialogRoute("EditTextDialogRoute"), { requestId: requestId, editOptions: options })
        }
        function onAlertDialogRequested(requestId, actions, content, title, extra) {
            nav.pushRoute(dialogRoute("AlertDialogRoute"), { requestId: requestId, actions: actions, content: content,
                                              title: title, extra: extra || {} })
        }
        function onPopupMenuRequested(requestId, entries, anchor, requestFocus) {
            nav.pushRoute(dialogRoute("PopupMenuRoute"), { requestId: requestId, entries: entries, anchor: anchor,
                                            takeFocus: requestFocus })
        }
        function onColorPickerRequested(requestId, initial) {
            nav.pushRoute(dialogRoute("ColorPickerRoute"), { requestId: requestId, initialColor: initial })
        }
        function onCustomDialogRequested(requestId, component, properties) {
            nav.pushRoute(dialogRoute("CustomDialogRoute"), { requestId: requestId, component: component,
                                               properties: properties || {} })
        }
    }
}
