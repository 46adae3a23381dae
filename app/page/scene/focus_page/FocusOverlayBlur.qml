import QtQuick
import Qt5Compat.GraphicalEffects
// The blur of the theme's screen under the focus page's overlay, stronger
// the further the overlay is pulled open (`share` 0..1). A file of its own,
// loaded off the UI thread where effects draw: opening the focus page never
// waits for the effects module.
GaussianBlur {
    property real share: 0
    deviation: 10 * share
    radius: Math.ceil(2 * deviation)
    samples: 2 * radius + 1
}
