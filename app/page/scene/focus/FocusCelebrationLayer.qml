import QtQuick
import Qt.labs.lottieqt
import Tarvo.Focus
// The daily-goal celebration over the whole window: a light barrier and the
// confetti animation at the top centre; a tap anywhere closes it.
Item {
    id: root
    anchors.fill: parent
    visible: FocusCelebration.visible
    z: 1000

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.1)
    }
    MouseArea {
        anchors.fill: parent
        onClicked: FocusCelebration.close()
    }
    LottieAnimation {
        id: animation
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        source: FocusCelebration.animationSource
        autoPlay: false
        loops: 1
    }
    onVisibleChanged: if (visible) animation.gotoAndPlay(0)
    // Made while the celebration already shows (the app root makes the
    // layer at the first celebration).
    Component.onCompleted: if (FocusCelebration.visible) animation.gotoAndPlay(0)
}
