import QtQuick
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Box
// The scene edit sheet: every scene as its card (its operations: edit,
// move, delete), then "新建场景".
Column {
    id: root
    property var scenes: []
    property int requestId: 0
    width: parent ? parent.width : 0
    spacing: 8
    Repeater {
        model: root.scenes
        delegate: BoxItemWidget {
            required property var modelData
            width: root.width
            boxData: modelData
            allowInteract: true
            showBorder: false
            useUuidAsHeroTag: true
        }
    }
    Interact {
        objectName: "newSceneCard"
        width: root.width
        height: 56
        focusable: true
        onTap: BoxSheets.showCreateBoxData("scene")
        Rectangle {
            radius: 16
            color: AppTheme.cardColor
            anchors.fill: parent
            Row {
                anchors.centerIn: parent
                spacing: 8
                MaterialIcon { anchors.verticalCenter: parent.verticalCenter; glyph: "\ue145"; size: 20; color: AppTheme.bodyTextColor }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("新建场景")
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 16 * AppTheme.textScale
                    color: AppTheme.bodyTextColor
                }
            }
        }
    }
}
