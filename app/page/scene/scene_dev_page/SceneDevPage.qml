import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Route
import Tarvo.Widget
import Tarvo.PageStructure
import Tarvo.SceneDevPage

// The creators' workshop (route "/scene/sceneDev"): open or create a theme
// project, and the recently opened projects.
PageStructure {
    id: page
    objectName: "sceneDevPage"
    title: ""
    backButtonType: BackButtonType.Back

    readonly property SceneDevPageState pageState: SceneDevPageState {}

    Column {
        id: column
        width: parent.width
        spacing: 0

        Item {
            width: parent.width
            height: 64 + 16
            Image {
                id: logo
                anchors.horizontalCenter: parent.horizontalCenter
                width: 64
                height: 64
                source: page.pageState.logoUrl
                sourceSize: Qt.size(128, 128)
                Rectangle {
                    width: 22
                    height: 22
                    radius: 11
                    x: parent.width - 18
                    y: parent.height - 18
                    color: "#607D8B"
                    border.width: 2
                    border.color: AppTheme.scaffoldBackground
                    MaterialIcon { anchors.centerIn: parent; glyph: "\ue86f"; size: 13; color: "white" }
                }
            }
        }
        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("Tarvo 创作者工坊")
            font.pixelSize: 18 * AppTheme.textScale
            font.weight: Font.Medium
        }
        Label {
            width: parent.width
            topPadding: 4
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("版本") + " " + page.pageState.versionText
            opacity: 0.5
            font.pixelSize: 12 * AppTheme.textScale
        }
        Item {
            width: parent.width
            height: groupLink.height + 24
            Interact {
                id: groupLink
                objectName: "creatorsGroup"
                focusable: true
                anchors.horizontalCenter: parent.horizontalCenter
                y: 8
                width: linkLabel.implicitWidth
                height: linkLabel.implicitHeight
                onTap: page.pageState.openCreatorsGroup()
                Label {
                    id: linkLabel
                    text: qsTr("添加 Tarvo·创作者群 QQ群 以获取最新动态 >")
                    opacity: 0.5
                    font.pixelSize: 12 * AppTheme.textScale
                }
            }
        }

        SettingItemGroupWidget {
            width: parent.width
            groups: [
                SettingItemGroup {
                    SettingItem {
                        objectName: "openProject"
                        title: qsTr("打开已有项目")
                        icon: "\ue2c8"
                        onTap: page.pageState.pickProject()
                    }
                    SettingItem {
                        objectName: "newProject"
                        title: qsTr("新建专注主题项目")
                        icon: "\ue145"
                        onTap: page.pageState.showCreateProjectDialog()
                    }
                }
            ]
        }

        Item { width: 1; height: 16; visible: projectsCard.visible }

        BetterCard {
            id: projectsCard
            objectName: "recentProjects"
            width: parent.width
            height: projectRows.height
            radius: 16
            clipContent: true
            visible: page.pageState.projects.count > 0
            Column {
                id: projectRows
                width: parent.width
                Repeater {
                    model: page.pageState.projects
                    delegate: SettingItemRow {
                        id: projectRow
                        required property string path
                        required property bool exist
                        required property bool broken
                        required property string name
                        required property color chipColor
                        required property int index
                        objectName: "project_" + index
                        width: projectRows.width
                        isLast: index === page.pageState.projects.count - 1
                        item: SettingItem {
                            title: projectRow.name
                            subtitle: projectRow.path
                            leftWidget: Component {
                                Rectangle {
                                    width: 24
                                    height: 24
                                    radius: 6
                                    color: !projectRow.exist ? "#9E9E9E"
                                         : projectRow.broken ? "#C62828" : projectRow.chipColor
                                    MaterialIcon {
                                        anchors.centerIn: parent
                                        glyph: !projectRow.exist || projectRow.broken ? "\ue8fd" : "\ue871"
                                        size: 16
                                        color: "white"
                                    }
                                }
                            }
                            onTap: page.pageState.openProject(projectRow.path)
                            onAnotherTap: page.pageState.confirmRemoveRecord(projectRow.index)
                        }
                    }
                }
            }
        }
        Item { width: 1; height: 24 }
    }
}
