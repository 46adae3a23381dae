import QtQuick
import Qt5Compat.GraphicalEffects
// `source` clipped to a circle (a round avatar), where effects draw. A file
// of its own that a Loader makes off the UI thread, so the effects module
// and its shader compiler load neither with the page nor in its way:
//   Loader { active: AppTheme.effects; asynchronous: true
//            source: "qrc:/qt/qml/Tarvo/Widget/RoundMask.qml"
//            onLoaded: item.source = picture }
OpacityMask {
    id: round
    maskSource: Rectangle {
        width: round.width
        height: round.height
        radius: Math.min(width, height) / 2
    }
}
