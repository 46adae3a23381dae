import QtQuick
import QtQuick.Controls
import Tarvo.Widget
import Tarvo.Route

// The developer bar under a layout theme's screen in developer mode: leave
// the focus, or read the layout file again.
Rectangle {
    id: bar
    required property QtObject engine
    color: AppTheme.scaffoldBackground

    component DevCard: Interact {
        id: card
        property string glyph
        property string tip
        width: 56
        height: 56
        Rectangle {
            anchors.fill: parent
            radius: 12
            color: AppTheme.cardColor
            MaterialIcon {
                anchors.centerIn: parent
                glyph: card.glyph
                size: 24
            }
        }
        ToolTip.visible: hovered
        ToolTip.text: tip
    }
    Column {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 8
        Text {
            text: qsTr("开发模式")
            color: AppTheme.bodyTextColor
            opacity: 0.6
            font.pixelSize: 14
        }
        Item {
            width: parent.width
            height: 56
            DevCard {
                objectName: "developerClose"
                anchors.left: parent.left
                glyph: "\ue5cd"
                tip: qsTr("退出")
                onTap: bar.engine.closeDevelop()
            }
            DevCard {
                objectName: "developerReload"
                anchors.right: parent.right
                glyph: "\ue5d5"
                tip: qsTr("刷新")
                onTap: bar.engine.reloadDevelop()
            }
        }
    }
}
