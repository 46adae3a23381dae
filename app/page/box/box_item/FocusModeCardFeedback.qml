import QtQuick
import Tarvo.Route
// The press, hover and drag feedback of a FocusModeCard: the opacity and
// scale of its frame, eased as the item card eases them. A card makes it at
// its first hover or press, so that a page of cards nobody has touched holds
// no animations.
Item {
    property MouseArea area
    property QtObject card
    property bool useScale: true
    property real shownOpacity: 1
    property real shownScale: 1
    Behavior on shownOpacity {
        NumberAnimation { duration: 200; easing.type: Easing.Bezier; easing.bezierCurve: AppTheme.standardCurve }
    }
    Behavior on shownScale {
        NumberAnimation { duration: 120; easing.type: Easing.Bezier; easing.bezierCurve: AppTheme.standardCurve }
    }
    // Bound once made, so that the change that made it is eased too.
    Component.onCompleted: {
        shownOpacity = Qt.binding(() => (card.isDragging ? 0 : 1) * (area.pressed ? 0.6 : area.containsMouse ? 0.8 : 1))
        shownScale = Qt.binding(() => useScale && area.pressed ? 0.92 : 1)
    }
}
