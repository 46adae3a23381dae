import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.ScenePage
// The focus home's two floating buttons, right-aligned: the quick-focus
// toggle, then the main button (start the quick focus, or the new-mode
// menu). Hidden on the menu panel and on a scene with its own theme.
Item {
    id: root
    property ScenePageModel model
    readonly property bool shown: !!model && model.floatingButtonsVisible
    readonly property color sceneColor: model && model.selectedSceneColor.valid ? model.selectedSceneColor : AppTheme.accent
    implicitHeight: 102

    Row {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 24
        spacing: 12
        BetterFloatingActionButton {
            id: toggle
            objectName: "quickFocusToggle"
            show: root.shown
            color: root.sceneColor
            icon: root.model && root.model.viewIndex === 1 ? "\ue5cd" : "\ue3e7"
            tip: root.model && root.model.viewIndex === 1 ? qsTr("关闭快速专注") : qsTr("快速专注")
            onTap: root.model.toggleQuickFocus()
        }
        BetterFloatingActionButton {
            id: main
            objectName: "mainActionButton"
            readonly property bool quick: root.model && root.model.viewIndex === 1
            show: root.shown
            color: root.sceneColor
            icon: quick ? "\ue037" : "\ue145"
            backgroundColor: quick ? Global.dynamicColor : "transparent"
            iconColor: quick ? "white" : AppTheme.onSurface
            tip: quick ? qsTr("开始专注") : qsTr("新建专注模式")
            onTap: quick ? root.model.startQuickFocus() : root.model.openNewFocusModeMenu(main)
        }
    }
}
