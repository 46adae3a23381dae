import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
// A one-time-code entry: six boxes that take digits only. The last digit
// completes it (`completed` with the six digits); Backspace takes the last
// one back. It takes the keyboard focus when shown.
FocusScope {
    id: root
    property int length: 6
    readonly property string code: input.text
    signal completed(string code)

    implicitWidth: boxes.implicitWidth
    implicitHeight: 52

    function clear() { input.text = "" }
    Component.onCompleted: input.forceActiveFocus()

    TextInput {
        id: input
        objectName: "codeInput"
        focus: true
        width: 1
        height: 1
        opacity: 0
        activeFocusOnTab: true
        maximumLength: root.length
        inputMethodHints: Qt.ImhDigitsOnly
        validator: RegularExpressionValidator { regularExpression: /[0-9]*/ }
        onTextEdited: if (text.length === root.length) root.completed(text)
        Keys.onTabPressed: event => { event.accepted = FocusChain.move(input, true) }
        Keys.onBacktabPressed: event => { event.accepted = FocusChain.move(input, false) }
    }

    Row {
        id: boxes
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8
        Repeater {
            model: root.length
            delegate: Rectangle {
                required property int index
                readonly property bool current: input.activeFocus && index === Math.min(input.text.length, root.length - 1)
                width: 44
                height: 52
                radius: 10
                color: AppTheme.cardColor
                border.width: current ? 2 : 1
                border.color: current ? AppTheme.accent : ColorHelper.withAlpha(AppTheme.onSurface, 0.15)
                Label {
                    anchors.centerIn: parent
                    text: index < input.text.length ? input.text.charAt(index) : ""
                    font.pixelSize: 22 * AppTheme.textScale
                    font.weight: Font.Medium
                    color: AppTheme.bodyTextColor
                }
            }
        }
    }
    MouseArea {
        anchors.fill: boxes
        onClicked: input.forceActiveFocus()
    }
}
