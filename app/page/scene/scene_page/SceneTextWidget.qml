import QtQuick
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Box
import Tarvo.ScenePage
// One scene tab: the scene's name (a cloud before it for a scene that is
// not the user's own), a tap selects it, a long press or right click opens
// its menu, and it takes dropped focus modes (the border shows the scene's
// colour while a card of this app hovers, grey for anything else).
Interact {
    id: root
    property ScenePageModel model
    property var scene: ({})
    property bool selected: false
    property bool bold: false
    property bool isDragOver: false
    property bool canAcceptDrop: true
    readonly property var sceneData: { try { return JSON.parse(scene.data || "{}") } catch (e) { return {} } }
    readonly property var sceneMetadata: { try { return JSON.parse(scene.metadata || "{}") } catch (e) { return {} } }
    readonly property color sceneColor: sceneMetadata.color ? sceneMetadata.color : AppTheme.accent
    signal tapped()
    signal dropped(var localData)

    objectName: "sceneTab"
    width: content.width + 4
    height: content.height + 4
    focusable: true
    onTap: root.tapped()
    onAnotherTap: BoxSheets.showBoxDataInfo(root.scene, root, true)

    Rectangle {
        width: root.width
        height: root.height
        radius: 8
        color: "transparent"
        border.width: 4
        border.color: !root.isDragOver ? "transparent" : (root.canAcceptDrop ? root.sceneColor : "grey")
        Behavior on border.color { ColorAnimation { duration: 300 } }
    }
    Row {
        id: content
        x: 2
        y: 2
        spacing: 4
        opacity: root.selected ? 1 : 0.4
        Behavior on opacity { NumberAnimation { duration: 300 } }
        MaterialIcon {
            visible: root.sceneData.type !== "local"
            anchors.verticalCenter: parent.verticalCenter
            glyph: "\ue2bd"
            size: 14
            color: AppTheme.bodyTextColor
        }
        Text {
            text: root.sceneData.name ?? ""
            font.family: AppTheme.fontFamily
            font.pixelSize: 18 * AppTheme.textScale
            font.weight: root.bold ? Font.Bold : Font.Normal
            font.letterSpacing: 0.5
            color: AppTheme.bodyTextColor
        }
    }
    DropArea {
        anchors.fill: parent
        onEntered: drag => {
            root.isDragOver = true
            root.canAcceptDrop = root.model.canAcceptDrop(drag.source && drag.source.dragLocalData ? [drag.source.dragLocalData] : [])
            drag.accepted = root.canAcceptDrop
        }
        onPositionChanged: drag => { drag.accepted = root.canAcceptDrop }
        onExited: root.isDragOver = false
        onDropped: drop => {
            root.isDragOver = false
            if (!root.canAcceptDrop) {
                drop.accepted = false
                return
            }
            drop.acceptProposedAction()
            root.dropped([drop.source.dragLocalData])
        }
    }
}
