import QtQuick
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Box
import Tarvo.ScenePage
// The focus home's card of the running focus of another device of the
// account: a caption and the focus's item card.
Column {
    id: root
    objectName: "syncedFocusStatusCard"
    property SyncedFocusStatus status
    spacing: 8
    Row {
        spacing: 6
        MaterialIcon {
            anchors.verticalCenter: parent.verticalCenter
            glyph: "\ue1b1"
            size: 18
            color: Global.dynamicColor
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            // Shown as written in every language.
            text: "设备专注状态同步"
            font.family: AppTheme.fontFamily
            font.pixelSize: 14 * AppTheme.textScale
            color: Global.dynamicColor
        }
    }
    BoxItemWidget {
        width: parent.width
        boxData: root.status && root.status.item ? root.status.item : ({})
        allowInteract: true
        showBorder: false
        expanded: false
    }
}
