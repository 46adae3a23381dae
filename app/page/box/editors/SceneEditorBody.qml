import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Box
import Tarvo.BoxEditors
// The scene editor: name and theme colour.
Column {
    id: root
    objectName: "sceneEditorBody"
    property int requestId: 0
    property SceneEditorState sheetState
    readonly property SceneEditorState s: sheetState
    spacing: 16

    BetterCard {
        width: root.width
        height: rows.height
        radius: 16
        Column {
            id: rows
            width: parent.width
            BoxSheetRow {
                objectName: "nameRow"
                width: parent.width
                glyph: "\ue262" // text_fields
                title: qsTr("名称")
                onTap: root.s.editName()
                BoxSheetChip { text: root.s ? root.s.name : "" }
            }
            BoxSheetRow {
                objectName: "colorRow"
                width: parent.width
                glyph: "\ue40a" // color_lens
                title: qsTr("主题色")
                onTap: root.s.pickColor()
                Rectangle {
                    width: 24
                    height: 24
                    radius: 6
                    color: root.s ? root.s.color : "transparent"
                }
            }
        }
    }
}
