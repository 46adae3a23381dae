import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tarvo.Core
import Tarvo.Route
import Tarvo.Widget
import Tarvo.ScenePage

// The slider of a personalisation item: over the item's range, in the
// accent colour, its value with one decimal in the middle.
Item {
    id: root
    objectName: "themeSeekbar"
    property SettingItem settingItem
    readonly property ThemeSeekbarValue seekbar: settingItem ? settingItem.data : null

    implicitHeight: 40
    width: parent ? parent.width : 200

    Slider {
        id: slider
        anchors.fill: parent
        from: 0
        to: 1
        value: root.seekbar ? root.seekbar.position : 0
        Material.accent: AppTheme.accent
        onMoved: if (root.seekbar) root.seekbar.moveTo(value)
    }
    Label {
        objectName: "seekbarValue"
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -14
        textFormat: Text.PlainText
        text: root.seekbar ? root.seekbar.text : ""
        color: ColorHelper.blend(AppTheme.accent, AppTheme.cardColor, 0.3)
        font.pixelSize: 12 * AppTheme.textScale
    }
}
