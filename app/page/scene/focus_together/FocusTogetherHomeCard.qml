import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.FocusTogether
// The focus home's focus-together card: join a room or create one.
Rectangle {
    id: root
    implicitHeight: column.height + 32
    radius: 16
    color: AppTheme.cardColor

    Column {
        id: column
        x: 16
        y: 16
        width: root.width - 32
        spacing: 12
        Item {
            width: parent.width
            height: 24
            Row {
                spacing: 6
                anchors.verticalCenter: parent.verticalCenter
                MaterialIcon { glyph: "\ue7fb"; size: 18; color: "#FF9800"; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    text: qsTr("一起专注")
                    color: "#FF9800"
                    font.pixelSize: 14 * AppTheme.textScale
                    font.bold: true
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            Interact {
                objectName: "focusTogetherHelp"
                focusable: true
                anchors.right: parent.right
                width: 24; height: 24
                opacity: 0.2
                onTap: FocusTogetherEntry.help()
                ToolTip.visible: hovered
                ToolTip.text: qsTr("什么是「一起专注」")
                MaterialIcon { anchors.centerIn: parent; glyph: "\ue8fd"; size: 18; color: AppTheme.bodyTextColor }
            }
        }
        Row {
            width: parent.width
            spacing: 8
            Repeater {
                model: [
                    { name: "join", text: qsTr("加入"), glyph: "\ue3b4", tint: "#2196F3" },
                    { name: "create", text: qsTr("创建"), glyph: "\ue145", tint: "#4CAF50" }
                ]
                delegate: Interact {
                    required property var modelData
                    objectName: "focusTogether_" + modelData.name
                    focusable: true
                    useScale: true
                    width: (column.width - 8) / 2
                    height: 44
                    onTap: modelData.name === "join" ? FocusTogetherEntry.join() : FocusTogetherEntry.create()
                    Rectangle {
                        anchors.fill: parent
                        radius: 12
                        color: ColorHelper.withAlpha(modelData.tint, 0.12)
                    }
                    Row {
                        anchors.centerIn: parent
                        spacing: 6
                        MaterialIcon { glyph: modelData.glyph; size: 18; color: modelData.tint; anchors.verticalCenter: parent.verticalCenter }
                        Text {
                            textFormat: Text.PlainText
                            text: modelData.text
                            color: modelData.tint
                            font.pixelSize: 14 * AppTheme.textScale
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
            }
        }
    }
}
