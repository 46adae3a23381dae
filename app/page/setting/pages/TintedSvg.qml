import QtQuick
import Qt5Compat.GraphicalEffects
import Tarvo.Core
import Tarvo.Route
import Tarvo.Setting
// A picture of the app's assets, `width` wide, tinted with one colour.
Item {
    id: root
    property string source
    property color tint: AppTheme.bodyTextColor
    height: width
    Image {
        id: picture
        anchors.fill: parent
        source: root.source === "" ? "" : SettingPageActions.assetUrl(root.source)
        sourceSize.width: root.width * 2
        sourceSize.height: root.height * 2
        visible: false
    }
    ColorOverlay {
        anchors.fill: parent
        source: picture
        color: root.tint
    }
}
