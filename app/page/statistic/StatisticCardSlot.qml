import QtQuick
import Tarvo.Route
// One card of the statistics page, built over the frames after the page
// shows (`sourceComponent`). Until it stands, a plain card of the height it
// had when last shown (`expectedHeight` on the first showing) holds its
// place, so the page neither grows nor jumps as the cards arrive.
Loader {
    id: slot
    // The height to hold before the card is built.
    property real expectedHeight: 0
    // Called with the card's height whenever it changes (to be remembered).
    signal heightKnown(real height)
    asynchronous: true
    height: item ? item.implicitHeight : expectedHeight
    onHeightChanged: if (item) slot.heightKnown(height)
    onLoaded: slot.heightKnown(height)

    Rectangle {
        objectName: "statisticCardPlaceholder"
        visible: slot.status !== Loader.Ready
        anchors.fill: parent
        radius: 16
        color: AppTheme.cardColor
        border.width: 1
        border.color: Qt.rgba(AppTheme.onSurface.r, AppTheme.onSurface.g, AppTheme.onSurface.b, 0.05)
    }
}
