import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.ScenePage
// The header's tab row: search, "所有", one tab per scene and the gear chip
// of the menu panel, in a horizontal scroll.
Flickable {
    id: root
    property ScenePageModel model
    readonly property bool bold: Global.settings.map.revision >= 0 && Global.settings.get("boldMoreUI") === "true"
    height: 40
    contentWidth: row.width
    contentHeight: height
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.DragAndOvershootBounds
    clip: true

    Row {
        id: row
        height: root.height
        spacing: 12
        Interact {
            objectName: "searchTab"
            anchors.verticalCenter: parent.verticalCenter
            width: 28
            height: 28
            focusable: true
            opacity: root.model && root.model.isSearching ? 1 : 0.4
            Behavior on opacity { NumberAnimation { duration: 300 } }
            ToolTip.visible: hovered
            ToolTip.text: qsTr("搜索")
            onTap: root.model.toggleSearch()
            MaterialIcon { anchors.centerIn: parent; glyph: "\ue8b6"; size: 22; color: AppTheme.bodyTextColor }
        }
        Interact {
            objectName: "allTab"
            anchors.verticalCenter: parent.verticalCenter
            width: allLabel.implicitWidth + 4
            height: allLabel.implicitHeight + 4
            focusable: true
            opacity: root.model && !root.model.selectedScene && root.model.viewIndex === 0 ? 1 : 0.4
            Behavior on opacity { NumberAnimation { duration: 300 } }
            onTap: root.model.selectAllTab()
            Text {
                id: allLabel
                x: 2
                y: 2
                text: qsTr("所有")
                font.family: AppTheme.fontFamily
                font.pixelSize: 18 * AppTheme.textScale
                font.weight: root.bold ? Font.Bold : Font.Normal
                font.letterSpacing: 0.5
                color: AppTheme.bodyTextColor
            }
        }
        Repeater {
            model: root.model ? root.model.sceneList : []
            delegate: SceneTextWidget {
                required property var modelData
                required property int index
                anchors.verticalCenter: parent.verticalCenter
                model: root.model
                scene: modelData
                bold: root.bold
                selected: root.model.selectedSceneUuid === modelData.uuid && root.model.viewIndex === 0
                onTapped: root.model.selectSceneTab(index)
                onDropped: localData => root.model.dropOnScene(modelData.uuid, localData)
            }
        }
        Interact {
            id: gear
            objectName: "menuChip"
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 24
            focusable: true
            useScale: true
            ToolTip.visible: hovered
            ToolTip.text: qsTr("设置")
            onTap: root.model.toggleMenu()
            readonly property bool open: root.model && root.model.viewIndex === 3
            Rectangle {
                width: 40
                height: 24
                radius: 12
                color: gear.open ? AppTheme.onSurface : ColorHelper.withAlpha(AppTheme.onSurface, 0.05)
                Behavior on color { ColorAnimation { duration: 300 } }
                MaterialIcon {
                    anchors.centerIn: parent
                    glyph: "\ue8b8"
                    size: 14
                    color: gear.open ? AppTheme.cardColor : ColorHelper.withAlpha(AppTheme.onSurface, 0.4)
                }
            }
        }
    }
}
