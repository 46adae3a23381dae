import QtQuick
import Qt5Compat.GraphicalEffects
// The soft glow under a toast card (ToastOverlay) or a focused text field
// (BetterTextField), around a box with corners of `boxRadius`. A file of its
// own, made the first time it shows with effects on: the effects module and
// its shader compiler are then not loaded before the app's first frame.
RectangularGlow {
    property real boxRadius: 16
    glowRadius: 8
    spread: 0
    cornerRadius: boxRadius + glowRadius
    color: Qt.rgba(0, 0, 0, 0.05)
}
