import QtQuick
import Tarvo.Route
// A list section that fades in and out (300 ms, ease-in-out) and takes no
// room once fully hidden; its content keeps its state meanwhile.
Item {
    id: root
    default property alias content: holder.data
    property bool visibleSection: true
    property bool shown: visibleSection
    property real progress: visibleSection ? 1 : 0

    implicitWidth: holder.childrenRect.width
    implicitHeight: shown ? holder.childrenRect.height : 0
    visible: shown
    opacity: progress

    Behavior on progress {
        NumberAnimation { duration: 300; easing.type: Easing.Bezier; easing.bezierCurve: AppTheme.easeInOutCurve }
    }
    onVisibleSectionChanged: if (visibleSection) shown = true
    onProgressChanged: if (progress === 0 && !visibleSection) shown = false

    Item {
        id: holder
        width: root.width
        height: childrenRect.height
    }
}
