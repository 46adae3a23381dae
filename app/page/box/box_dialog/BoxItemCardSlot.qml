import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Box
// An item's card: the app's item card when the build holds it (given the
// item's JSON map as `boxData`), else a plain row with the item's icon,
// description, kind and date.
Item {
    id: root
    property var boxData: ({})
    property bool allowInteract: false
    readonly property string cardUrl: BoxSheets.cardUrl()
    readonly property var texts: BoxSheets.rowTexts(root.boxData)

    implicitHeight: cardUrl !== "" ? loader.implicitHeight : plain.height

    Loader {
        id: loader
        width: root.width
        active: root.cardUrl !== ""
        Component.onCompleted: {
            if (active)
                setSource(root.cardUrl, { boxData: root.boxData, allowInteract: root.allowInteract })
        }
    }
    BetterCard {
        id: plain
        visible: root.cardUrl === ""
        width: root.width
        height: 64
        radius: 12
        Rectangle {
            x: 0
            width: 4
            height: parent.height
            radius: 2
            color: root.texts.color || AppTheme.accent
        }
        MaterialIcon {
            id: kindIcon
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            glyph: root.texts.icon || ""
            size: 22
            color: root.texts.color || AppTheme.accent
        }
        Column {
            x: kindIcon.x + kindIcon.width + 12
            width: parent.width - x - 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Label {
                width: parent.width
                text: root.texts.title || ""
                elide: Text.ElideRight
                color: AppTheme.bodyTextColor
                font.pixelSize: 15 * AppTheme.textScale
                font.weight: Font.Medium
            }
            Label {
                width: parent.width
                text: root.texts.subtitle || ""
                elide: Text.ElideRight
                color: AppTheme.smallTextColor
                font.pixelSize: 12 * AppTheme.textScale
            }
        }
    }
}
