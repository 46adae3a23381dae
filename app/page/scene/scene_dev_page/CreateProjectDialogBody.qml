import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Tarvo.Core
import Tarvo.Route
import Tarvo.Widget
import Tarvo.PageStructure
import Tarvo.SceneDevPage

// The new-project dialog's content: the segment "标准" / "Trevane AI" and
// the body of the chosen one.
Column {
    id: root
    objectName: "createProject"
    // The dialog object goes when the sheet is dismissed, while the sheet
    // still slides out: every use of it allows for null.
    property CreateProjectDialog dialog
    readonly property int mode: dialog ? dialog.mode : 0
    spacing: 16

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 4
        Interact {
            objectName: "modeStandard"
            focusable: true
            width: standardLabel.implicitWidth + 24
            height: 32
            opacity: root.mode === 0 ? 1 : 0.3
            Behavior on opacity { NumberAnimation { duration: 300 } }
            onTap: if (root.dialog) root.dialog.mode = 0
            Label {
                id: standardLabel
                anchors.centerIn: parent
                text: qsTr("标准")
                font.pixelSize: 14 * AppTheme.textScale
            }
        }
        Interact {
            objectName: "modeAssistant"
            focusable: true
            width: assistantRow.width + 24
            height: 32
            opacity: root.mode === 1 ? 1 : 0.3
            Behavior on opacity { NumberAnimation { duration: 300 } }
            onTap: if (root.dialog) root.dialog.mode = 1
            Row {
                id: assistantRow
                anchors.centerIn: parent
                spacing: 4
                Image {
                    anchors.verticalCenter: parent.verticalCenter
                    source: root.dialog ? root.dialog.assistantLogoUrl : ""
                    width: 12
                    height: 12
                    sourceSize: Qt.size(24, 24)
                }
                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Trevane AI"
                    font.pixelSize: 14 * AppTheme.textScale
                }
            }
        }
    }

    Column {
        width: root.width
        spacing: 16
        visible: root.mode === 0

        SettingItemGroupWidget {
            width: parent.width
            groups: [
                SettingItemGroup {
                    SettingItem {
                        objectName: "projectName"
                        title: qsTr("项目名称")
                        subtitle: root.dialog ? root.dialog.name : ""
                        onTap: if (root.dialog) root.dialog.editName()
                    }
                    SettingItem {
                        objectName: "projectLocation"
                        title: qsTr("项目位置")
                        subtitle: root.dialog && root.dialog.location !== "" ? root.dialog.location : qsTr("未选择")
                        onTap: if (root.dialog) root.dialog.pickLocation()
                    }
                    SettingItem {
                        objectName: "projectDescription"
                        title: qsTr("描述")
                        subtitle: root.dialog ? root.dialog.description : ""
                        onTap: if (root.dialog) root.dialog.editDescription()
                    }
                }
            ]
        }

        BetterCard {
            width: parent.width
            height: templateColumn.height + 32
            radius: 16
            Column {
                id: templateColumn
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 12
                Label {
                    text: qsTr("初始模板")
                    font.pixelSize: 16 * AppTheme.textScale
                    font.weight: Font.Medium
                }
                RadioButtonGroup {
                    width: parent.width
                    selectedIndexes: root.dialog ? [root.dialog.templateIndex] : []
                    onChanged: indexes => { if (root.dialog && indexes.length > 0) root.dialog.templateIndex = indexes[0] }
                    Column {
                        spacing: 6
                        Image {
                            anchors.horizontalCenter: parent.horizontalCenter
                            source: root.dialog ? root.dialog.templatePictureUrl : ""
                            width: 96
                            height: 96 / sourceSize.width * sourceSize.height
                        }
                        Label {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: qsTr("专注计时")
                            font.pixelSize: 12 * AppTheme.textScale
                        }
                    }
                }
            }
        }
    }

    Column {
        width: root.width
        spacing: 16
        visible: root.mode === 1

        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            Repeater {
                model: [qsTr("你与灵感成真，"), qsTr("只差一句话。")]
                delegate: Item {
                    required property string modelData
                    width: heading.implicitWidth
                    height: heading.implicitHeight
                    Label {
                        id: heading
                        text: modelData
                        font.pixelSize: 24 * AppTheme.textScale
                        font.weight: Font.Medium
                        color: "#64B5F6"
                        visible: !AppTheme.effects
                    }
                    LinearGradient {
                        id: fill
                        anchors.fill: parent
                        visible: false
                        start: Qt.point(0, 0)
                        end: Qt.point(width, 0)
                        gradient: Gradient {
                            GradientStop { position: 0; color: "#64B5F6" }
                            GradientStop { position: 1; color: "#B39DDB" }
                        }
                    }
                    OpacityMask {
                        anchors.fill: parent
                        visible: AppTheme.effects
                        source: fill
                        maskSource: heading
                    }
                }
            }
        }
        TextArea {
            objectName: "assistantRequest"
            width: parent.width
            height: Math.max(implicitHeight, 6 * 22)
            wrapMode: TextArea.Wrap
            placeholderText: qsTr("告诉我你想创作什么，如：“一个帮我记录每日卡路里摄入的工具，极简现代风格”")
        }
    }
}
