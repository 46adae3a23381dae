import QtQuick

// A Gaussian blur of `source` (a texture provider) over this item's box:
// `taps` texels on each side, weighted by the normal curve of `deviation`,
// across and then down, the edges clamped. Its shader is compiled with the
// app, so a first blur costs no shader generation.
Item {
    id: root
    property Item source
    property real deviation: 0
    property int taps: 0
    readonly property real pixelRatio: Screen.devicePixelRatio

    ShaderEffect {
        id: across
        anchors.fill: parent
        property Item source: root.source
        property vector2d dirstep: Qt.vector2d(1 / Math.max(1, width * root.pixelRatio), 0)
        property real deviation: root.deviation
        property real taps: Math.max(0, Math.min(64, root.taps))
        fragmentShader: "qrc:/tarvo/themes/shaders/layout_blur.frag.qsb"
        layer.enabled: true
        layer.smooth: true
        visible: false
        blending: false
    }
    ShaderEffect {
        anchors.fill: parent
        property Item source: across
        property vector2d dirstep: Qt.vector2d(0, 1 / Math.max(1, height * root.pixelRatio))
        property real deviation: across.deviation
        property real taps: across.taps
        fragmentShader: across.fragmentShader
    }
}
