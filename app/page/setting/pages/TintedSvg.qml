import QtQuick
import QtQuick.Controls.impl
import Tarvo.Core
import Tarvo.Route
import Tarvo.Setting
// A picture of the app's assets, `width` wide, tinted with one colour. The
// tint is applied to the decoded picture (no shader), so it shows on every
// scene graph, the software one included, without the effects module.
Item {
    id: root
    property string source
    property color tint: AppTheme.bodyTextColor
    height: width
    IconImage {
        id: picture
        objectName: "tintedPicture"
        anchors.fill: parent
        source: root.source === "" ? "" : SettingPageActions.assetUrl(root.source)
        sourceSize.width: root.width * 2
        sourceSize.height: root.height * 2
        color: root.tint
    }
}
