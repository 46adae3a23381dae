import QtQuick
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Box
// A focus mode as a coloured tile: its emoji or icon, sticky mark and star,
// its name and the summary of a focus with it, painted by the focus-card
// tint and font.
Rectangle {
    id: root
    property BoxItemCard card
    property var content: ({})
    property bool expanded: false
    readonly property color textColor: content.textColor ?? AppTheme.onSurface
    readonly property color iconColor: content.iconColor ?? AppTheme.accent
    readonly property string family: (content.fontFamily ?? "") !== "" ? content.fontFamily : AppTheme.fontFamily

    objectName: "focusModeTile"
    // The focus page of this mode grows out of the tile.
    SharedElement.tag: content.heroTag ?? ""
    radius: 16
    color: content.fill ?? AppTheme.cardColor
    border.width: (content.border ?? false) ? 1 : 0
    border.color: ColorHelper.withAlpha(AppTheme.onSurface, 0.1)
    implicitHeight: tileColumn.implicitHeight + 32
    implicitWidth: 160

    Column {
        id: tileColumn
        x: 16
        y: 16
        width: parent.width - 32
        height: root.expanded ? parent.height - 32 : implicitHeight
        spacing: 0

        Item {
            width: parent.width
            height: 24
            Text {
                visible: (root.content.emoji ?? "") !== ""
                textFormat: Text.PlainText
                text: root.content.emoji ?? ""
                font.pixelSize: 24
                anchors.verticalCenter: parent.verticalCenter
            }
            MaterialIcon {
                visible: (root.content.emoji ?? "") === ""
                glyph: root.content.pomodoro ? "\ue425" : "\ue422"
                size: 18
                color: root.iconColor
                anchors.verticalCenter: parent.verticalCenter
            }
            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                MaterialIcon {
                    visible: root.content.sticky ?? false
                    glyph: "\ue25a"
                    size: 16
                    color: ColorHelper.withAlpha(root.iconColor, 0.1)
                    MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: root.card.toggleSticky() }
                }
                MaterialIcon {
                    visible: root.content.starred ?? false
                    glyph: BetterIcons.starFill
                    size: 16
                    color: "#FFC107"
                    MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: root.card.toggleStar() }
                }
            }
        }
        Item {
            width: 1
            height: root.expanded ? Math.max(0, tileColumn.height - 24 - nameText.height - summaryText.height) : 16
        }
        Text {
            id: nameText
            width: parent.width
            textFormat: Text.PlainText
            text: root.content.name ?? ""
            elide: Text.ElideRight
            maximumLineCount: 1
            color: root.textColor
            font.family: root.family
            font.pixelSize: 16 * AppTheme.textScale
        }
        Text {
            id: summaryText
            objectName: "focusModeSummary"
            width: parent.width
            text: root.content.summary ?? ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: 2
            opacity: 0.6
            color: root.textColor
            font.family: root.family
            font.pixelSize: 10 * AppTheme.textScale
        }
    }

    // Tint 1: a bar in the mode colour with its glow at the tile's foot.
    Item {
        visible: root.content.glowBar ?? false
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        width: 36
        height: 4
        Rectangle {
            anchors.centerIn: parent
            anchors.verticalCenterOffset: -4
            width: parent.width + 16
            height: 8
            radius: 4
            color: ColorHelper.withAlpha(root.content.modeColor ?? AppTheme.accent, 0.2)
        }
        Rectangle {
            anchors.fill: parent
            radius: 2
            color: root.content.modeColor ?? AppTheme.accent
        }
    }
}
