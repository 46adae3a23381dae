import QtQuick
import Qt5Compat.GraphicalEffects
import Tarvo.Route
// The focusing bubble's tile shadow (HomeFocusingBubble), made while the
// bubble shows. A file of its own so that the effects module and its
// shader compiler are not loaded with the home before its first frame.
DropShadow {
    radius: 10
    samples: 21
    verticalOffset: 2
    color: Qt.rgba(0, 0, 0, AppTheme.dark ? 0.5 : 0.16)
}
