import QtQuick
import Tarvo.Core
import Tarvo.Route
// A card with an optional hairline border (outside the outline unless
// borderInside) and optional rounded clipping of its content.
Item {
    id: root
    default property alias content: inner.data
    property real radius: 16
    property bool showBorder: false
    property color borderColor: ColorHelper.withAlpha(AppTheme.onSurface, 0.05)
    property real borderWidth: 1
    property bool borderInside: false
    property color color: AppTheme.cardColor
    property bool clipContent: false

    implicitWidth: inner.childrenRect.width
    implicitHeight: inner.childrenRect.height

    Rectangle {
        anchors.fill: parent
        anchors.margins: -root.borderWidth
        visible: root.showBorder && !root.borderInside
        radius: root.radius + root.borderWidth
        color: root.borderColor
    }
    Rectangle {
        id: fill
        anchors.fill: parent
        radius: root.radius
        color: root.color
        border.width: root.showBorder && root.borderInside ? root.borderWidth : 0
        border.color: root.borderColor
    }
    Item {
        id: inner
        anchors.fill: parent
        layer.enabled: root.clipContent && AppTheme.effects && root._clip !== null
        layer.effect: root._clip
    }

    // The rounded clip, loaded off the UI thread where effects draw: the
    // card shows at once, its content clipped as soon as the clip is there.
    property Component _clip: null
    readonly property bool _wantsClip: clipContent && AppTheme.effects
    on_WantsClipChanged: _loadClip()
    Component.onCompleted: _loadClip()
    function _loadClip() {
        if (!_wantsClip || _clip)
            return
        const clip = Qt.createComponent("RoundedLayerMask.qml", Component.Asynchronous, root)
        const take = () => {
            if (clip.status === Component.Ready)
                root._clip = clip
            else if (clip.status === Component.Error)
                console.warn(clip.errorString())
        }
        if (clip.status === Component.Loading)
            clip.statusChanged.connect(take)
        else
            take()
    }
}
