import QtQuick
import QtQuick.Controls
import Tarvo.PageStructure
import Tarvo.Me

// The check-in card on its own page, as another page would place it.
PageStructure {
    title: "签到"
    readonly property alias card: card
    CheckInCard {
        id: card
        objectName: "checkInCard"
        width: Math.min(parent.width, 420)
    }
}
