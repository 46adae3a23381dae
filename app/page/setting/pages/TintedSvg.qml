import QtQuick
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
    Loader {
        id: overlay
        anchors.fill: parent
        active: AppTheme.effects
        source: "TintedSvgOverlay.qml"
        onLoaded: {
            item.source = picture
            item.color = Qt.binding(() => root.tint)
        }
    }
}
