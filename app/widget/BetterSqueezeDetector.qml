import QtQuick

// Shows its content only when it is offered at least `minWidth`; when
// squeezed below, shows nothing and reports `squeezed()` once after the frame.
Item {
    id: root
    default property alias content: holder.data
    property real minWidth: 48
    property real offeredWidth: width
    readonly property bool fits: offeredWidth >= minWidth
    signal squeezed()

    implicitWidth: fits ? Math.max(minWidth, holder.childrenRect.width) : 0
    implicitHeight: fits ? holder.childrenRect.height : 0
    Item {
        id: holder
        anchors.fill: parent
        visible: root.fits
    }
    onFitsChanged: if (!fits) Qt.callLater(root.squeezed)
}
