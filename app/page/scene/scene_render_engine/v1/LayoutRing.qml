import QtQuick

// The ring of a layout progress ring: the full track and, over it, the arc
// of the progress from the top, clockwise, with round ends. A ring drawn by
// the first render sweeps in and animates its changes over `duration`.
// Drawn by the engine's own shader (compiled with the app): a new progress
// sets two numbers of the one drawing, which builds no geometry and renders
// nothing offscreen. Where the scene graph draws no shaders (the software
// renderer) the node makes LayoutRingTiled instead.
ShaderEffect {
    id: ring
    property real progress: 0
    property color strokeColor: "transparent"
    property color trackColor: "transparent"
    property real thickness: 4
    property int duration: 0
    property bool animate: false
    property real shown: progress
    Behavior on shown {
        enabled: ring.animate && ring.duration > 0
        NumberAnimation { duration: ring.duration; easing.type: Easing.InOutCubic }
    }
    readonly property real radius: Math.max(0, (Math.min(width, height) - thickness) / 2)

    // The shader's inputs.
    readonly property size box: Qt.size(width, height)
    readonly property real pixel: 1 / Math.max(0.01, Screen.devicePixelRatio)
    readonly property real sweep: Math.max(0, Math.min(1, shown))
    fragmentShader: "qrc:/tarvo/themes/shaders/layout_ring.frag.qsb"
}
