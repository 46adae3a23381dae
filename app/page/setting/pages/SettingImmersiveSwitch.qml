import QtQuick
import Tarvo.Core
import Tarvo.Route
import Tarvo.Widget
// Whether the accent colour follows the time of day (no fixed colour); shown only.
BetterSwitch {
    value: Global.settings.map.revision >= 0 && Global.settings.get("fixedThemeColor") === ""
    interactive: false
}
