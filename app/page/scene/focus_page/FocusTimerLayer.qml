import QtQuick
import Tarvo.Extensions
import Tarvo.Widget
import Tarvo.Route
import Tarvo.FocusPage
// The app's own view of the running focus: the focus mode's name, the
// clock and the period's progress, in the focus colour over the app's
// background. The focus page shows it while a web theme's page has not
// drawn its first picture, so the focus is on screen at once.
Rectangle {
    id: root
    required property FloatingFocusWidgetState timer
    property color tone: "#2196F3"
    color: BetterExtensions.blendWithBackground(tone, AppTheme.scaffoldBackground, 0.06)

    // The clock and the progress follow the timer only while the layer is
    // on screen. Under the theme's page, hidden, each second's change would
    // still make the window draw a frame of its own (on software GL a whole
    // window's worth of work), besides the one for the page's picture; when
    // the layer shows again it takes the current values at once.
    Binding {
        target: clock
        property: "text"
        value: root.timer.clockText
        when: root.visible
        restoreMode: Binding.RestoreNone
    }
    Binding {
        target: progressBar
        property: "width"
        value: progressBar.parent.width * root.timer.ringProgress
        when: root.visible
        restoreMode: Binding.RestoreNone
    }

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 12
        Text {
            objectName: "timerLayerName"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.timer.name
            textFormat: Text.PlainText
            color: AppTheme.bodyTextColor
            opacity: 0.7
            font.pixelSize: 15 * AppTheme.textScale
            elide: Text.ElideRight
        }
        Text {
            id: clock
            objectName: "timerLayerClock"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            color: root.tone
            font.family: AppTheme.songFontFamily
            font.pixelSize: 56
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 20
        }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, 240)
            height: 4
            radius: 2
            visible: root.timer.isPomodoro
            color: Qt.rgba(root.tone.r, root.tone.g, root.tone.b, 0.15)
            Rectangle {
                id: progressBar
                height: parent.height
                radius: 2
                color: root.tone
            }
        }
    }
}
