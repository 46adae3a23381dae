import QtQuick
import Tarvo.Core
import Tarvo.Route
import Tarvo.Widget
import Tarvo.Setting
// The switch of a row that runs its own rule (SettingPageActions).
BetterSwitch {
    property string settingKey
    value: Global.settings.map.revision >= 0 && SettingPageActions.ownSwitchOn(settingKey)
    onToggled: newValue => SettingPageActions.setOwnSwitch(settingKey, newValue)
}
