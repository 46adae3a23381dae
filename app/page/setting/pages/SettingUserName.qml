import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Route
// The signed-in user's name, following the profile ("未登录" signed out).
Label {
    readonly property var user: Global.accountManager ? Global.accountManager.user : null
    text: user ? user.basicInfo.username : qsTr("未登录")
    font.pixelSize: 14 * AppTheme.textScale
    opacity: 0.6
    color: AppTheme.bodyTextColor
    elide: Text.ElideRight
    width: Math.min(implicitWidth, 200)
}
