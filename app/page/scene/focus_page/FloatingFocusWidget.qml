import QtQuick
import Tarvo.Extensions
import Tarvo.Widget
import Tarvo.Route
import Tarvo.FocusPage
// The floating focus window's view: the focus mode's name, the clock, the
// period's progress and the controls, in a large layout (192 × 144 window)
// or a small one (150 × 40). The engine that shows it sizes the window.
Item {
    id: root
    required property FloatingFocusWidgetState widgetState
    readonly property color c: widgetState.displayColor
    readonly property color tint: Qt.rgba(c.r, c.g, c.b, 0.1)
    readonly property bool paused: widgetState.isPaused
    readonly property bool finished: widgetState.isFinished

    anchors.fill: parent

    // Pressing anywhere outside the controls moves the window.
    WindowDragArea {
        anchors.fill: parent
        maximizeOnDoubleClick: false
    }

    // ---- large layout --------------------------------------------------
    Rectangle {
        id: large
        objectName: "largeLayout"
        anchors.fill: parent
        visible: !root.widgetState.small
        color: BetterExtensions.blendWithBackground(root.c, AppTheme.cardColor, 0.1)

        HoverHandler {
            onHoveredChanged: root.widgetState.hover = hovered
        }

        Flickable {
            anchors.fill: parent
            anchors.margins: 10
            contentWidth: width
            contentHeight: column.height
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            // Only a column taller than the window scrolls; otherwise presses
            // fall through to the window's drag area.
            interactive: contentHeight > height

            Column {
                id: column
                width: parent.width
                spacing: 8

                Row {
                    width: parent.width
                    height: 24
                    spacing: 4
                    Text {
                        width: parent.width - 2 * 28
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.widgetState.name
                        color: root.c
                        font.pixelSize: 13
                        font.bold: true
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Interact {
                        width: 24; height: 24
                        opacity: root.widgetState.hover ? 1 : 0.4
                        Behavior on opacity { NumberAnimation { duration: 300 } }
                        onTap: root.widgetState.shrink()
                        MaterialIcon { anchors.centerIn: parent; glyph: "\uf1cf"; size: 16; color: root.c }
                    }
                    Interact {
                        width: 24; height: 24
                        opacity: root.widgetState.hover ? 1 : 0.4
                        Behavior on opacity { NumberAnimation { duration: 300 } }
                        onTap: root.widgetState.returnToFull()
                        MaterialIcon { anchors.centerIn: parent; glyph: "\uf1ce"; size: 16; color: root.c }
                    }
                }

                Row {
                    width: parent.width
                    height: 40
                    spacing: 8
                    Text {
                        objectName: "largeClock"
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - (ring.visible ? ring.width + 8 : 0) - mainButton.width - 8
                        text: root.widgetState.clockText
                        color: root.c
                        font.family: AppTheme.songFontFamily
                        font.pixelSize: 18
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 10
                    }
                    Canvas {
                        id: ring
                        objectName: "progressRing"
                        visible: root.widgetState.isPomodoro
                        width: 32; height: 32
                        anchors.verticalCenter: parent.verticalCenter
                        property real progress: root.widgetState.ringProgress
                        property color colour: root.c
                        onProgressChanged: requestPaint()
                        onColourChanged: requestPaint()
                        onPaint: {
                            const ctx = getContext("2d")
                            ctx.reset()
                            ctx.lineWidth = 6
                            ctx.lineCap = "round"
                            ctx.strokeStyle = Qt.rgba(colour.r, colour.g, colour.b, 0.1)
                            ctx.beginPath()
                            ctx.arc(16, 16, 13, 0, 2 * Math.PI)
                            ctx.stroke()
                            if (progress > 0) {
                                ctx.strokeStyle = colour
                                ctx.beginPath()
                                ctx.arc(16, 16, 13, -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * progress)
                                ctx.stroke()
                            }
                        }
                    }
                    Interact {
                        id: mainButton
                        width: 36; height: 36
                        anchors.verticalCenter: parent.verticalCenter
                        onTap: root.widgetState.tapMain()
                        onLongPress: root.widgetState.longPressMain()
                        Rectangle {
                            anchors.fill: parent
                            radius: width / 2
                            color: root.paused || root.finished ? root.c : root.tint
                            Behavior on color { ColorAnimation { duration: 300 } }
                            MaterialIcon {
                                anchors.centerIn: parent
                                size: 20
                                glyph: root.finished ? "\ue5ca" : root.paused ? "\ue037" : "\ue034"
                                color: root.paused || root.finished ? "white" : root.c
                                Behavior on color { ColorAnimation { duration: 300 } }
                            }
                        }
                    }
                }

                Interact {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: recordRow.width + 24
                    height: 28
                    opacity: root.widgetState.hover ? 1 : 0.4
                    Behavior on opacity { NumberAnimation { duration: 300 } }
                    onTap: root.widgetState.record()
                    Rectangle {
                        anchors.fill: parent
                        radius: height / 2
                        color: root.tint
                        Row {
                            id: recordRow
                            anchors.centerIn: parent
                            spacing: 4
                            MaterialIcon { glyph: "\ue3c9"; size: 14; color: root.c; anchors.verticalCenter: parent.verticalCenter }
                            Text { text: qsTr("记录"); color: root.c; font.pixelSize: 12; anchors.verticalCenter: parent.verticalCenter }
                        }
                    }
                }
            }
        }
    }

    // ---- small layout ----------------------------------------------------
    Item {
        id: small
        objectName: "smallLayout"
        anchors.fill: parent
        visible: root.widgetState.small

        Rectangle { anchors.fill: parent; color: AppTheme.background }
        Rectangle { anchors.fill: parent; color: Qt.rgba(root.c.r, root.c.g, root.c.b, 0.2) }
        Rectangle {
            id: fill
            objectName: "progressFill"
            width: parent.width * root.widgetState.fillFraction
            height: parent.height
            color: root.c
        }
        Text {
            id: clock
            anchors.centerIn: parent
            text: root.widgetState.clockText
            color: root.c
            font.family: AppTheme.songFontFamily
            font.pixelSize: 15
        }
        // The part of the clock over the fill reads white; while paused the
        // copy covers the whole width in the focus colour.
        Item {
            width: root.paused ? parent.width : fill.width
            height: parent.height
            clip: true
            Text {
                x: clock.x
                y: clock.y
                text: clock.text
                color: root.paused ? root.c : "white"
                font: clock.font
            }
        }
        Interact {
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 12; height: 12
            onTap: root.widgetState.togglePause()
            MaterialIcon {
                glyph: root.paused ? "\ue037" : "\ue034"
                size: 12
                color: root.widgetState.leftIconOnFill ? "white" : root.c
            }
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Interact {
                width: 12; height: 12
                onTap: root.widgetState.grow()
                MaterialIcon { glyph: "\ue911"; size: 12; color: root.widgetState.rightIconsOnFill ? "white" : root.c }
            }
            Interact {
                width: 12; height: 12
                onTap: root.widgetState.returnToFull()
                MaterialIcon { glyph: "\uf1ce"; size: 12; color: root.widgetState.rightIconsOnFill ? "white" : root.c }
            }
        }
    }
}
