import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
// An alert dialog (DialogHelper.showAlertDialog). Up to two buttons: the
// desktop-style content dialog (at most 368 wide and 756 high, 54 % barrier
// that does not close it, fading in over 167 ms, the highlighted button
// filled with the accent colour). Three or more: the Material-style dialog
// (text buttons, the highlighted one bold; a tap outside closes it).
RouteLayer {
    id: alert
    objectName: "alertDialog"
    routeLabel: "alertDialog"
    exitDuration: 167

    property var actions: []
    property string content
    property string title
    property var extra: ({})
    readonly property int style: DialogHelper.alertStyleFor(actions ? actions.length : 0)
    readonly property bool material: style === DialogHelper.MaterialStyle
    readonly property bool hasWidget: !!(extra && extra.contentWidget)
    property real progress: 0

    DialogParts { id: parts }

    function press(index) {
        UiBridge.reportEvent(alert.requestId, "action", index)
    }

    Rectangle {
        objectName: "barrier"
        anchors.fill: parent
        color: "black"
        opacity: 0.54 * alert.progress
        MouseArea {
            anchors.fill: parent
            onClicked: if (alert.material) alert.close()
        }
    }

    // The glow around the box, where effects are on (a file of its own:
    // the effects module is not loaded where it would not draw).
    Loader {
        anchors.fill: box
        active: AppTheme.effects
        opacity: alert.progress
        source: "SoftGlow.qml"
        onLoaded: {
            item.glowRadius = 16
            item.color = Qt.rgba(0, 0, 0, 0.2)
            item.boxRadius = Qt.binding(() => box.radius)
        }
    }
    Rectangle {
        id: box
        objectName: "alertBox"
        readonly property real maxWidth: alert.material ? 560 : 368
        width: Math.min(maxWidth, alert.width - 48)
        height: Math.min(alert.material ? alert.height - 48 : 756, column.implicitHeight)
        anchors.centerIn: parent
        radius: alert.material ? 28 : 8
        color: alert.material ? AppTheme.cardColor : (AppTheme.dark ? "#2B2B2B" : "#FFFFFF")
        border.width: alert.material ? 0 : 1
        border.color: AppTheme.dark ? Qt.rgba(1, 1, 1, 0.08) : Qt.rgba(0, 0, 0, 0.08)
        opacity: alert.progress
        scale: alert.material ? 0.9 + 0.1 * alert.progress : 1
        clip: true

        Column {
            id: column
            width: parent.width

            Column {
                id: body
                width: parent.width
                padding: 24
                bottomPadding: alert.material ? 16 : 24
                spacing: alert.material ? 16 : 12
                Label {
                    objectName: "alertTitle"
                    width: body.width - 48
                    // No title: no empty band above the content.
                    visible: alert.title.trim() !== ""
                    textFormat: Text.PlainText
                    text: alert.title
                    wrapMode: Text.Wrap
                    color: AppTheme.bodyTextColor
                    font.pixelSize: (alert.material ? 24 : 20) * AppTheme.textScale
                    font.weight: alert.material ? Font.Normal : Font.DemiBold
                }
                Label {
                    objectName: "alertContent"
                    width: body.width - 48
                    visible: DialogHelper.showsAlertText(alert.content, alert.hasWidget)
                    textFormat: Text.PlainText
                    text: alert.content
                    wrapMode: Text.Wrap
                    color: alert.material ? AppTheme.onSurfaceVariant : AppTheme.bodyTextColor
                    font.pixelSize: (alert.material ? 14 : 16) * AppTheme.textScale
                }
                Item {
                    id: widgetSlot
                    objectName: "alertWidget"
                    visible: alert.hasWidget
                    width: body.width - 48
                    height: childrenRect.height + (alert.material ? 0 : 8)
                }
            }

            // Desktop style: equal buttons in a footer band.
            Rectangle {
                visible: !alert.material
                width: parent.width
                height: desktopButtons.height + 48
                color: AppTheme.dark ? "#202020" : "#F3F3F3"
                Row {
                    id: desktopButtons
                    x: 24
                    y: 24
                    spacing: 8
                    readonly property real buttonWidth: alert.actions && alert.actions.length > 0
                        ? (parent.width - 48 - spacing * (alert.actions.length - 1)) / alert.actions.length : 0
                    Repeater {
                        model: alert.material ? [] : alert.actions
                        delegate: Interact {
                            id: desktopButton
                            required property var modelData
                            required property int index
                            objectName: "alertButton" + index
                            focusable: true
                            focusRingRadius: 7
                            width: desktopButtons.buttonWidth
                            height: buttonLabel.implicitHeight + 12 + 2
                            onTap: alert.press(index)
                            Rectangle {
                                anchors.fill: parent
                                radius: 4
                                objectName: "alertButtonFill"
                                color: desktopButton.modelData.isHighlight ? AppTheme.accent
                                     : (AppTheme.dark ? "#3A3A3A" : "#FBFBFB")
                                border.width: desktopButton.modelData.isHighlight ? 0 : 1
                                border.color: AppTheme.dark ? Qt.rgba(1, 1, 1, 0.08) : Qt.rgba(0, 0, 0, 0.1)
                            }
                            Label {
                                id: buttonLabel
                                anchors.centerIn: parent
                                textFormat: Text.PlainText
                                text: desktopButton.modelData.text
                                color: desktopButton.modelData.isHighlight ? "white" : AppTheme.bodyTextColor
                            }
                        }
                    }
                }
            }

            // Material style: text buttons at the end.
            Item {
                visible: alert.material
                width: parent.width
                height: materialButtons.height + 24
                Row {
                    id: materialButtons
                    anchors.right: parent.right
                    anchors.rightMargin: 24
                    layoutDirection: Qt.RightToLeft
                    spacing: 8
                    Repeater {
                        model: alert.material ? alert.actions.slice().reverse() : []
                        delegate: Interact {
                            id: textButton
                            required property var modelData
                            required property int index
                            readonly property int actionIndex: alert.actions.length - 1 - index
                            objectName: "alertButton" + actionIndex
                            focusable: true
                            focusRingRadius: 20
                            width: textLabel.implicitWidth + 24
                            height: 40
                            onTap: alert.press(actionIndex)
                            Label {
                                id: textLabel
                                anchors.centerIn: parent
                                textFormat: Text.PlainText
                                text: textButton.modelData.text
                                color: textButton.modelData.color !== undefined ? textButton.modelData.color : AppTheme.accent
                                font.weight: textButton.modelData.isHighlight ? 700 : 400
                            }
                        }
                    }
                }
            }
        }
    }

    Keys.onEscapePressed: event => {
        event.accepted = true
        if (alert.material)
            alert.close()
    }

    Component.onCompleted: {
        if (hasWidget) {
            const w = parts.make(extra.contentWidget, widgetSlot, {})
            if (w && w.width === 0)
                w.width = Qt.binding(() => widgetSlot.width)
            if (w && !alert.material)
                w.y = 8
        }
        enter.start()
    }
    NumberAnimation {
        id: enter
        target: alert
        property: "progress"
        to: 1
        duration: alert.material ? 150 : 167
        easing.type: Easing.Bezier
        easing.bezierCurve: AppTheme.standardCurve
        onFinished: alert.entered = true
    }
    NumberAnimation {
        id: leave
        target: alert
        property: "progress"
        to: 0
        duration: alert.material ? 150 : 167
    }
    onClosingChanged: if (closing) { enter.stop(); leave.start() }
}
