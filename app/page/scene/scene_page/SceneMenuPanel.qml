import QtQuick
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Vorrin
import Tarvo.ScenePage
// The menu panel (gear chip): the theme market card, the user's themes,
// scene editing and the settings.
Flickable {
    id: root
    objectName: "sceneMenuPanel"
    property ScenePageModel model
    property real topInset: 0
    contentWidth: width
    contentHeight: column.height + topInset + 96
    boundsBehavior: Flickable.DragAndOvershootBounds
    clip: true

    Column {
        id: column
        x: 24
        y: root.topInset + 24
        width: Math.min(root.width - 48, 640)
        spacing: 16

        VorrinMarketCard { width: parent.width }

        Rectangle {
            radius: 16
            color: AppTheme.cardColor
            width: parent.width
            height: 52
            visible: root.model && root.model.hasThemeChooser()
            SceneSettingsRow {
                objectName: "menuMyThemesRow"
                glyph: "\ue871"
                title: qsTr("我的专注主题")
                onTap: root.model.chooseDefaultTheme()
            }
        }

        Rectangle {
            radius: 16
            color: AppTheme.cardColor
            width: parent.width
            height: menuRows.height
            Column {
                id: menuRows
                width: parent.width
                SceneSettingsRow {
                    objectName: "sceneEditRow"
                    glyph: "\ue3c9"
                    title: qsTr("场景编辑")
                    onTap: root.model.openSceneEditor()
                }
                SceneSettingsRow {
                    objectName: "settingsRow"
                    glyph: "\ue8b8"
                    title: qsTr("设置")
                    onTap: RouteManager.push("/me/setting")
                }
            }
        }
    }
}
