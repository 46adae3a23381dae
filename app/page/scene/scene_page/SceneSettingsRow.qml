import QtQuick
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
// A settings-style row: an icon, a title (and an optional "Beta" tag) and a
// chevron; Tab reaches it, Enter or Space taps it.
Interact {
    id: root
    property string glyph
    property string title
    property bool beta: false
    width: parent ? parent.width : 0
    height: 52
    focusable: true
    Accessible.role: Accessible.Button
    Accessible.name: title
    MaterialIcon {
        id: icon
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        glyph: root.glyph
        size: 20
        color: AppTheme.bodyTextColor
        opacity: 0.8
    }
    Text {
        id: label
        anchors.left: icon.right
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: root.title
        font.family: AppTheme.fontFamily
        font.pixelSize: 15 * AppTheme.textScale
        color: AppTheme.bodyTextColor
    }
    // The "Beta" tag, made only on a row that has it: its serif face
    // (a large CJK font) is opened only where the tag shows. Its Latin
    // letters need no shaping, which spares that face's shaping tables.
    Loader {
        active: root.beta
        anchors.left: label.right
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: Rectangle {
            objectName: "betaTag"
            width: betaText.implicitWidth + 10
            height: betaText.implicitHeight + 2
            radius: 4
            color: Qt.rgba(0.3, 0.69, 0.31, 0.1)
            Text {
                id: betaText
                anchors.centerIn: parent
                text: "Beta"
                font.family: AppTheme.songFontFamily
                font.pixelSize: 12 * AppTheme.textScale
                font.preferShaping: false
                color: "#4CAF50"
            }
        }
    }
    MaterialIcon {
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        glyph: "\ue5cc"
        size: 18
        color: AppTheme.bodyTextColor
        opacity: 0.3
    }
}
