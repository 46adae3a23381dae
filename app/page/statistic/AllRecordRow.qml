import QtQuick
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Box
import Tarvo.Statistic
// One row of the record list: the date heading above the first record of a
// day, then the record's card, which opens the record. A range step brings
// a whole list of new rows at once: their cards are then made between frames
// (`pacedCard`, a piece at a time), so those rows never hold the window
// while their cards are built. Until it stands such a row holds a blank card
// of the height of the last card made (`cardEstimate`), so the list makes as
// many rows as fit, not as many as fit at the height of empty ones. Other
// rows (scrolled into view, a reload's) make their card at once: a row above
// the view that changed height later would move the rows in view.
Column {
    id: root
    required property var boxData
    required property string heading
    required property int index
    property AllRecordCardState cardState
    // The card is made between frames.
    property bool pacedCard: false
    // The height of a card not made yet.
    property real cardEstimate: 96
    // The card is made and shows the row's record.
    readonly property bool cardReady: card.status === Loader.Ready
    // The height of the card once made (to estimate the next rows').
    signal cardHeightKnown(real height)
    spacing: 6
    bottomPadding: 8
    Text {
        visible: root.heading !== ""
        topPadding: 8
        text: root.heading
        font.pixelSize: 12 * AppTheme.textScale
        color: AppTheme.bodyTextColor
        opacity: 0.6
    }
    Loader {
        id: card
        objectName: "recordCardLoader"
        width: root.width
        height: item ? item.implicitHeight : root.cardEstimate
        asynchronous: root.pacedCard
        onHeightChanged: if (item && height > 0) root.cardHeightKnown(height)
        onLoaded: if (height > 0) root.cardHeightKnown(height)
        sourceComponent: BoxItemWidget {
            objectName: "recordCard"
            boxData: root.boxData
            allowInteract: true
            showBorder: true
            useScale: true
            customTap: true
            onTapped: root.cardState.openRecord(root.index)
        }
        Rectangle {
            objectName: "recordCardPlaceholder"
            visible: card.status !== Loader.Ready
            anchors.fill: parent
            radius: 16
            color: AppTheme.cardColor
            border.width: 1
            border.color: ColorHelper.withAlpha(AppTheme.onSurface, 0.05)
        }
    }
}
