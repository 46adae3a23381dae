import QtQuick
import Tarvo.Core
import Tarvo.Route
import Tarvo.Me
import Tarvo.Setting
// "清除" and the avatar at the right of the avatar row.
Row {
    spacing: 8
    SettingClearChip {
        anchors.verticalCenter: parent.verticalCenter
        onTap: SettingPageActions.runAccountAction("resetAvatar")
    }
    AccountHeadWidget {
        anchors.verticalCenter: parent.verticalCenter
        tag: "setting"
        size: 32
        enabled: false
    }
}
