import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.PageStructure
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Me

// The daily check-in card. Self-contained: it makes its own state and asks
// nothing until it is tapped (or Enter is pressed while it has the focus).
// Place it where CheckInCardVisibility.shown is true; it fills the width it
// is given and collapses its height to 0 once it has hidden itself.
FocusScope {
    id: root
    objectName: "checkInCard"
    readonly property alias cardState: card
    property real cardHeight: 72

    implicitWidth: 320
    implicitHeight: card.collapsed ? 0 : cardHeight
    height: implicitHeight
    clip: true
    activeFocusOnTab: card.checkInState === 0 && !card.hiding
    Accessible.role: Accessible.Button
    Accessible.name: card.firstLine + " " + card.secondLine
    Behavior on implicitHeight { NumberAnimation { duration: 300; easing.type: Easing.Bezier; easing.bezierCurve: AppTheme.standardCurve } }

    CheckInCardState { id: card }
    Keys.onReturnPressed: card.tap()
    Keys.onEnterPressed: card.tap()
    Keys.onSpacePressed: card.tap()

    Interact {
        id: frame
        width: parent.width
        height: root.cardHeight
        useScale: true
        onTap: card.tap()
        opacity: card.hiding ? 0 : 1
        scale: card.hiding ? 0.7 : 1
        Behavior on opacity { NumberAnimation { duration: 300 } }
        Behavior on scale { NumberAnimation { duration: 300; easing.type: Easing.Bezier; easing.bezierCurve: AppTheme.standardCurve } }

        Rectangle {
            anchors.fill: parent
            radius: 16
            readonly property bool marked: card.checkInState !== 0
            color: AppTheme.dark ? Qt.rgba(1, 1, 1, 0.1) : Qt.rgba(1, 1, 1, marked ? 1 : 0.6)
            border.width: marked || root.activeFocus ? 1.5 : 1
            border.color: marked ? "#FFC107" : (root.activeFocus ? Global.dynamicColor : ColorHelper.withAlpha(AppTheme.onSurface, 0.08))
            Behavior on color { ColorAnimation { duration: 300 } }
            Behavior on border.color { ColorAnimation { duration: 300 } }
        }

        Item {
            id: leading
            x: 16
            width: 32
            height: parent.height
            Label {
                objectName: "celebration"
                visible: card.reachedMilestone
                anchors.centerIn: parent
                text: "🎉"
                font.pixelSize: 24
            }
            MaterialIcon {
                visible: !card.reachedMilestone
                anchors.centerIn: parent
                glyph: card.checkInState !== 0 ? "\ue5ca" : "\ue742"
                size: 26
                color: card.checkInState !== 0 ? "#FFC107" : Global.dynamicColor
            }
        }
        Column {
            anchors.left: leading.right
            anchors.leftMargin: 12
            anchors.right: dateStack.left
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Row {
                spacing: 4
                Label {
                    objectName: "firstLine"
                    textFormat: Text.PlainText
                    text: card.firstLine
                    font.pixelSize: 16 * AppTheme.textScale
                    font.weight: Font.Bold
                }
                MaterialIcon {
                    visible: card.checkInState === 1
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: "\ue0f0"
                    size: 16
                    color: "#FFB74D"
                }
            }
            Label {
                objectName: "secondLine"
                textFormat: Text.PlainText
                text: card.secondLine
                font.pixelSize: 12 * AppTheme.textScale
                opacity: 0.5
            }
        }
        Column {
            id: dateStack
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            Label {
                anchors.horizontalCenter: parent.horizontalCenter
                textFormat: Text.PlainText
                text: card.monthText
                font.family: AppTheme.songFontFamily
                font.pixelSize: 12 * AppTheme.textScale
                opacity: 0.5
            }
            Label {
                anchors.horizontalCenter: parent.horizontalCenter
                textFormat: Text.PlainText
                text: card.dayText
                font.family: AppTheme.songFontFamily
                font.pixelSize: 20 * AppTheme.textScale
                font.weight: Font.Bold
            }
        }
    }
}
