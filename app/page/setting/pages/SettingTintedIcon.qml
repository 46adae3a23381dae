import QtQuick
import Tarvo.Core
import Tarvo.Route
import Tarvo.Setting
// The account icon of a binding row ("qq", "google"), 18 wide in the text colour.
TintedSvg {
    property string name
    source: "assets/image/icon/" + name + ".svg"
    width: 18
    tint: AppTheme.bodyTextColor
}
