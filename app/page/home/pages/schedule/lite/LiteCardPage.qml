import QtQuick
import QtQuick.Controls
// A page of the lite view's card swiper whose card is made the first time
// the page comes into sight: when the swiper shows it, or while the swiper
// is dragged and it is the page next to the one shown. The card is made
// between frames and kept from then on.
Item {
    id: page
    // The card, placed on the page with room for the indicator below it.
    default property Component card
    readonly property Item cardItem: loader.item
    readonly property SwipeView swiper: SwipeView.view
    readonly property bool inSight: SwipeView.isCurrentItem
        || (swiper !== null && swiper.contentItem !== null && !!swiper.contentItem.moving
            && Math.abs(SwipeView.index - swiper.currentIndex) === 1)
    property bool seen: false
    onInSightChanged: if (inSight) seen = true
    Component.onCompleted: if (inSight) seen = true

    Loader {
        id: loader
        x: 6
        width: parent.width - 12
        height: parent.height - 28
        active: page.seen
        asynchronous: true
        sourceComponent: page.card
    }
}
