import QtQuick
import Tarvo.Core
import Tarvo.Route
// The desktop-style on/off switch: shows `value`, reports a flip through
// `toggled(newValue)`; the owner stores the new value.
Item {
    id: root
    property bool value: false
    property bool interactive: true
    signal toggled(bool newValue)

    implicitWidth: 40
    implicitHeight: 20

    // Shown only (not interactive): a neutral track instead of a faded
    // accent and a knob in the text colour that stands apart from it (dark
    // on a pale track in light mode, light on a dark track in dark mode),
    // so an "on" switch stays readable on any accent and in both themes, also
    // faded by its disabled row: a white knob on a pale track, or a dark knob
    // on a light track in dark mode, could hardly be seen there.
    readonly property color onTrack: interactive ? AppTheme.accent : ColorHelper.withAlpha(AppTheme.onSurface, 0.16)
    readonly property real lineAlpha: interactive ? 0.6 : 0.3

    Rectangle {
        id: track
        objectName: "switchTrack"
        anchors.fill: parent
        radius: height / 2
        color: root.value ? root.onTrack : "transparent"
        border.width: root.value ? 0 : 1
        border.color: ColorHelper.withAlpha(AppTheme.onSurface, root.lineAlpha)
        Behavior on color { ColorAnimation { duration: 150 } }
    }
    Rectangle {
        id: knob
        objectName: "switchKnob"
        width: area.pressed ? 14 : 12
        height: 12
        radius: 6
        anchors.verticalCenter: parent.verticalCenter
        x: root.value ? root.width - width - 4 : 4
        color: root.value ? (root.interactive ? "white"
                             : ColorHelper.withAlpha(AppTheme.onSurface, AppTheme.dark ? 0.9 : 0.7))
                          : ColorHelper.withAlpha(AppTheme.onSurface, root.interactive ? 0.8 : 0.38)
        Behavior on x { NumberAnimation { duration: 150; easing.type: Easing.Bezier; easing.bezierCurve: AppTheme.standardCurve } }
        Behavior on width { NumberAnimation { duration: 100 } }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        enabled: root.interactive
        cursorShape: Qt.PointingHandCursor
        onClicked: root.toggled(!root.value)
    }
}
