import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
// The colour picker (showColorPicker): copy, paste, done and close in a
// toolbar, the title "选择颜色", a choice between the Material primaries and a
// colour wheel, and the shades of the chosen colour. Every change is passed
// on at once; done and close only close the dialog. It fades in while
// dropping from 200 above its place.
RouteLayer {
    id: picker
    objectName: "colorPicker"
    routeLabel: "colorPicker"
    exitDuration: 250

    property color initialColor
    property color current: initialColor.valid ? initialColor : "#2196F3"
    readonly property var swatches: ColorHelper.swatches()
    // 0: "Primary", 1: "Wheel".
    property int pickerType: ColorHelper.swatchIndex(current) >= 0 || !initialColor.valid ? 0 : 1
    property int swatchIndex: ColorHelper.swatchIndex(current)
    property real progress: 0

    function choose(color) {
        current = color
        const i = ColorHelper.swatchIndex(color)
        if (i >= 0)
            swatchIndex = i
        UiBridge.reportEvent(picker.requestId, "color", -1, color)
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
        opacity: 0.54 * picker.progress
        MouseArea {
            anchors.fill: parent
            onClicked: picker.close()
        }
    }

    RectangularGlow {
        anchors.fill: box
        visible: AppTheme.effects
        opacity: picker.progress
        glowRadius: 16
        spread: 0
        cornerRadius: box.radius + glowRadius
        color: Qt.rgba(0, 0, 0, 0.2)
    }
    Rectangle {
        id: box
        objectName: "colorPickerBox"
        width: Math.max(300, Math.min(320, picker.width - 80))
        height: Math.min(Math.max(460, content.implicitHeight + 32), picker.height - 48)
        x: (picker.width - width) / 2
        y: (picker.height - height) / 2 + (picker.easedProgress - 1) * 200
        radius: 16
        color: AppTheme.cardColor
        opacity: picker.progress
        clip: true

        Flickable {
            anchors.fill: parent
            anchors.margins: 16
            contentHeight: content.implicitHeight
            interactive: contentHeight > height
            Column {
                id: content
                width: parent.width
                spacing: 12

                Row {
                    anchors.right: parent.right
                    spacing: 4
                    Repeater {
                        model: [
                            { glyph: "\ue14d", text: qsTr("复制"), name: "copy" },
                            { glyph: "\ue14f", text: qsTr("粘贴"), name: "paste" },
                            { glyph: "\ue5ca", text: qsTr("完成"), name: "done" },
                            { glyph: "\ue5cd", text: qsTr("取消"), name: "close" }
                        ]
                        delegate: Interact {
                            required property var modelData
                            objectName: "tool_" + modelData.name
                            width: 32
                            height: 32
                            ToolTip.visible: hovered
                            ToolTip.text: modelData.text
                            ToolTip.delay: 500
                            onTap: {
                                if (modelData.name === "copy") {
                                    BetterTextFieldHelper.copyText(ColorHelper.rgbHex(picker.current))
                                } else if (modelData.name === "paste") {
                                    const c = ColorHelper.parse(BetterTextFieldHelper.clipboardText().trim())
                                    if (c.valid)
                                        picker.choose(c)
                                } else {
                                    picker.close()
                                }
                            }
                            MaterialIcon {
                                anchors.centerIn: parent
                                glyph: modelData.glyph
                                size: 20
                            }
                        }
                    }
                }
                Label {
                    text: qsTr("选择颜色")
                    font.pixelSize: 16 * AppTheme.textScale
                    font.weight: Font.Medium
                    color: AppTheme.bodyTextColor
                }
                BetterSegmentedControl {
                    anchors.horizontalCenter: parent.horizontalCenter
                    value: picker.pickerType
                    options: [{ value: 0, text: "Primary" }, { value: 1, text: "Wheel" }]
                    onSelected: option => picker.pickerType = option
                }

                Grid {
                    id: primaries
                    visible: picker.pickerType === 0
                    anchors.horizontalCenter: parent.horizontalCenter
                    columns: Math.max(1, Math.floor((content.width + 5) / 45))
                    spacing: 5
                    Repeater {
                        model: picker.swatches
                        delegate: Rectangle {
                            required property var modelData
                            required property int index
                            objectName: "swatch_" + modelData.name
                            width: 40
                            height: 40
                            radius: 4
                            color: modelData.primary
                            MaterialIcon {
                                anchors.centerIn: parent
                                visible: picker.swatchIndex === index
                                glyph: "\ue5ca"
                                color: ColorHelper.toneOf(parent.color) > 60 ? "black" : "white"
                            }
                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: picker.choose(parent.modelData.primary)
                            }
                        }
                    }
                }
                ColorWheel {
                    visible: picker.pickerType === 1
                    anchors.horizontalCenter: parent.horizontalCenter
                    color: picker.current
                    onPicked: color => picker.choose(color)
                }

                Grid {
                    id: shadeRow
                    anchors.horizontalCenter: parent.horizontalCenter
                    columns: primaries.columns
                    spacing: 5
                    visible: picker.swatchIndex >= 0
                    Repeater {
                        model: picker.swatchIndex >= 0 ? picker.swatches[picker.swatchIndex].shades : []
                        delegate: Rectangle {
                            required property var modelData
                            width: 40
                            height: 40
                            radius: 4
                            color: modelData
                            MaterialIcon {
                                anchors.centerIn: parent
                                visible: Qt.colorEqual(parent.color, picker.current)
                                glyph: "\ue5ca"
                                color: ColorHelper.toneOf(parent.color) > 60 ? "black" : "white"
                            }
                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: picker.choose(parent.modelData)
                            }
                        }
                    }
                }
            }
        }
    }

    // ease-out of the route's animation value for the drop.
    readonly property real easedProgress: 1 - Math.pow(1 - progress, 3)

    Keys.onEscapePressed: close()
    Component.onCompleted: enter.start()
    NumberAnimation {
        id: enter
        target: picker
        property: "progress"
        to: 1
        duration: 250
        onFinished: picker.entered = true
    }
    NumberAnimation {
        id: leave
        target: picker
        property: "progress"
        to: 0
        duration: 250
    }
    onClosingChanged: if (closing) { enter.stop(); leave.start() }
}
