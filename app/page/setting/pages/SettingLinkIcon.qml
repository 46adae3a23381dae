import QtQuick
import Tarvo.Core
import Tarvo.Route
import Tarvo.Widget
// The open-in-new-window mark of a link row.
MaterialIcon {
    glyph: "\ue89e"
    size: 16
    opacity: 0.4
    color: AppTheme.onSurface
}
