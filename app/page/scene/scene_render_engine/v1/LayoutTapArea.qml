import QtQuick

// The gesture area of a layout item: taps, double taps and long presses
// anywhere over the item, also over its transparent parts, while the views
// behind it still get the same presses. No visual feedback.
Item {
    id: area
    property bool hasLongPress: false
    signal tapped(int count)
    signal longPressed()

    TapHandler {
        gesturePolicy: TapHandler.DragThreshold
        longPressThreshold: area.hasLongPress ? 0.5 : 3600
        onTapped: area.tapped(tapCount)
        onLongPressed: area.longPressed()
    }
}
