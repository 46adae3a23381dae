import QtQuick
import QtQuick.Controls
import Tarvo.PageStructure
import Tarvo.Widget
import Tarvo.Route
// The page frame's back button: a chevron and "返回" (Back), or the label
// of a Cancel/Done button, in the accent colour unless `color` is set.
ExtensionsInteract {
    id: root
    property int type: BackButtonType.Back
    property color color: BetterTheme.accentColor
    readonly property string label: {
        BetterTheme.accentColor // re-read when the theme holder notifies
        BetterTheme.labelsRevision // and when the labels change (a new language)
        return BetterTheme.backButtonLabel(root.type)
    }
    implicitWidth: row.implicitWidth
    implicitHeight: Math.max(24, row.implicitHeight)

    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        MaterialIcon {
            visible: root.type === BackButtonType.Back
            anchors.verticalCenter: parent.verticalCenter
            glyph: "\ue5cb"
            size: 24
            color: root.color
        }
        Item {
            visible: root.type === BackButtonType.Back
            width: 2
            height: 1
        }
        Label {
            objectName: "backLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            color: root.color
            font.pixelSize: 16 * AppTheme.textScale
            font.weight: Font.Bold
        }
    }
}
