import QtQuick
import Tarvo.Route
// The heading of a home page: a large title and, under it, a small line.
Column {
    property string title
    property string subtitle
    x: 24
    y: 20
    spacing: 4
    Text {
        text: parent.title
        font.family: AppTheme.fontFamily
        font.pixelSize: 26 * AppTheme.textScale
        font.bold: true
        color: AppTheme.bodyTextColor
    }
    Text {
        visible: text !== ""
        text: parent.subtitle
        font.family: AppTheme.fontFamily
        font.pixelSize: 12 * AppTheme.textScale
        color: AppTheme.smallTextColor
    }
}
