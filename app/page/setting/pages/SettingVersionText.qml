import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Route
import Tarvo.Setting
// "版本 x.y.z build" at the right of the version row.
Label {
    text: qsTr("版本") + " " + SettingPageActions.versionText()
    font.pixelSize: 14 * AppTheme.textScale
    opacity: 0.6
    color: AppTheme.bodyTextColor
}
