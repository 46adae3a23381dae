import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Route
import Tarvo.Widget
import Tarvo.Setting
// The preset accent colours: a tap fixes (or frees) the colour, a long press
// or a secondary click names it.
Flow {
    id: root
    width: parent ? parent.width : 300
    spacing: 16
    readonly property string fixed: Global.settings.map.revision >= 0 ? Global.settings.get("fixedThemeColor") : ""
    Repeater {
        model: SettingPageActions.presetColors()
        delegate: Rectangle {
            id: swatch
            required property var modelData
            width: 24
            height: 24
            radius: 12
            color: "#" + modelData.hex
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: modelData.name
            Keys.onReturnPressed: SettingPageActions.tapSwatch(modelData.hex)
            Keys.onSpacePressed: SettingPageActions.tapSwatch(modelData.hex)
            border.width: activeFocus ? 2 : 0
            border.color: AppTheme.onSurface
            ToolTip.visible: area.containsMouse
            ToolTip.delay: 600
            ToolTip.text: modelData.name
            Rectangle {
                anchors.centerIn: parent
                width: 16
                height: 16
                radius: 8
                color: "transparent"
                border.width: 2
                border.color: AppTheme.cardColor
                opacity: root.fixed === swatch.modelData.hex ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 300 } }
            }
            MouseArea {
                id: area
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                acceptedButtons: Qt.LeftButton | Qt.RightButton
                onClicked: mouse => mouse.button === Qt.RightButton ? DToast.makeText(swatch.modelData.name, 500)
                                                                     : SettingPageActions.tapSwatch(swatch.modelData.hex)
                onPressAndHold: DToast.makeText(swatch.modelData.name, 500)
            }
        }
    }
}
