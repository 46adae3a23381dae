import QtQuick
import Tarvo.Route
// A vertical scroll view that always scrolls (bouncing at the ends) and
// fades its content out at an edge once there is at least 5 % of the view
// height to scroll towards that edge.
Flickable {
    id: root
    default property alias content: holder.data
    readonly property real scrolledFromTop: contentY
    readonly property real scrollLeftToEnd: Math.max(0, contentHeight - height) - contentY
    readonly property bool fadeTop: scrolledFromTop >= height * 0.05 && height > 0
    readonly property bool fadeBottom: scrollLeftToEnd >= height * 0.05 && height > 0

    flickableDirection: Flickable.VerticalFlick
    boundsBehavior: Flickable.DragAndOvershootBounds
    contentWidth: width
    contentHeight: holder.childrenRect.height
    clip: true

    Item {
        id: holder
        width: root.width
        height: childrenRect.height
    }

    layer.enabled: AppTheme.effects && (fadeTop || fadeBottom) && _fade !== null
    layer.effect: _fade

    // The faded edges, loaded off the UI thread the first time an edge
    // fades where effects draw (FadeEdgesMask).
    property Component _fade: null
    readonly property bool _wantsFade: AppTheme.effects && (fadeTop || fadeBottom)
    on_WantsFadeChanged: _loadFade()
    Component.onCompleted: _loadFade()
    function _loadFade() {
        if (!_wantsFade || _fade)
            return
        const fade = Qt.createComponent("FadeEdgesMask.qml", Component.Asynchronous, root)
        const take = () => {
            if (fade.status === Component.Ready)
                root._fade = fade
            else if (fade.status === Component.Error)
                console.warn(fade.errorString())
        }
        if (fade.status === Component.Loading)
            fade.statusChanged.connect(take)
        else
            take()
    }
}
