import QtQuick
import Tarvo.Route
// One glyph of the Material icon font ("MaterialIcons"); `glyph` takes a
// BetterIcons value or any code point as text.
Text {
    property string glyph
    property real size: 18
    text: glyph
    color: AppTheme.iconColor
    font.family: AppTheme.iconFontFamily
    font.pixelSize: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    width: size
    height: size
    renderType: Text.QtRendering
}
