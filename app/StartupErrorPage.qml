import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tarvo.Core
// Shown instead of the app when start-up stopped: what failed, on which
// file and why, with a way out. Escape quits; Tab moves between the buttons
// and Enter presses the focused one.
Rectangle {
    id: page
    objectName: "startupErrorPage"

    required property StartupErrorState errorState
    readonly property string title: qsTr("Tarvo 无法启动")
    readonly property string message: [errorState.step, errorState.file, errorState.reason]
        .filter(part => part !== "").join("\n")

    anchors.fill: parent
    color: "#f7f7f9"

    Keys.onEscapePressed: if (!errorState.busy) errorState.quit()
    // Called once the page is in the window, so Enter and Escape work
    // without a click.
    function takeFocus() {
        (errorState.canStartFresh ? freshButton
            : errorState.itemStoreDamaged ? restoreFileButton : quitButton).forceActiveFocus()
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 64, 600)
        spacing: 12

        Label {
            Layout.fillWidth: true
            text: page.title
            color: "#1c1b1f"
            font.pixelSize: 22
            font.bold: true
            wrapMode: Text.Wrap
        }
        Label {
            Layout.fillWidth: true
            text: page.errorState.step
            color: "#1c1b1f"
            font.pixelSize: 16
            wrapMode: Text.Wrap
        }
        TextEdit {
            objectName: "fileText"
            Layout.fillWidth: true
            visible: text !== ""
            text: page.errorState.file
            readOnly: true
            selectByMouse: true
            activeFocusOnTab: false
            color: "#1c1b1f"
            font.family: "monospace"
            font.pixelSize: 13
            wrapMode: TextEdit.WrapAnywhere
        }
        Label {
            Layout.fillWidth: true
            text: page.errorState.reason
            textFormat: Text.PlainText
            color: "#49454f"
            font.pixelSize: 14
            wrapMode: Text.Wrap
        }
        Label {
            Layout.fillWidth: true
            visible: page.errorState.canStartFresh
            text: qsTr("设置文件已损坏。可以使用新的设置文件启动：损坏的文件不会被改动，会改名保留在同一文件夹中。")
            color: "#49454f"
            font.pixelSize: 14
            wrapMode: Text.Wrap
        }
        Label {
            Layout.fillWidth: true
            visible: page.errorState.itemStoreDamaged
            text: qsTr("保存待办、专注记录等内容的数据文件已损坏。损坏的文件不会被改动：下面任一选择都会先将它改名保留在同一文件夹中。")
                + (page.errorState.canRestoreFromCloud
                   ? "\n" + qsTr("从云端备份恢复：以空数据启动，然后打开云备份，点“恢复数据”即可取回云端的内容。") : "")
            color: "#49454f"
            font.pixelSize: 14
            wrapMode: Text.Wrap
        }
        Label {
            Layout.fillWidth: true
            visible: text !== ""
            text: page.errorState.freshStartError
            textFormat: Text.PlainText
            color: "#b3261e"
            font.pixelSize: 14
            wrapMode: Text.Wrap
        }
        BusyIndicator {
            objectName: "startupBusy"
            visible: page.errorState.busy
            running: visible
            Layout.preferredWidth: 32
            Layout.preferredHeight: 32
        }
        Flow {
            Layout.topMargin: 8
            Layout.fillWidth: true
            spacing: 12
            Button {
                id: restoreFileButton
                objectName: "restoreFromFileButton"
                visible: page.errorState.itemStoreDamaged
                enabled: !page.errorState.busy
                highlighted: true
                text: qsTr("从备份文件恢复")
                onClicked: page.errorState.restoreFromBackupFile()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
            }
            Button {
                objectName: "restoreFromCloudButton"
                visible: page.errorState.canRestoreFromCloud
                enabled: !page.errorState.busy
                text: qsTr("从云端备份恢复")
                onClicked: page.errorState.restoreFromCloud()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
            }
            Button {
                objectName: "startEmptyButton"
                visible: page.errorState.itemStoreDamaged
                enabled: !page.errorState.busy
                text: qsTr("以空数据启动")
                onClicked: page.errorState.startEmpty()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
            }
            Button {
                id: freshButton
                objectName: "startFreshButton"
                visible: page.errorState.canStartFresh
                highlighted: true
                text: qsTr("使用新的设置文件启动")
                onClicked: page.errorState.startFresh()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
            }
            Button {
                id: quitButton
                objectName: "quitButton"
                enabled: !page.errorState.busy
                text: qsTr("退出")
                onClicked: page.errorState.quit()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
            }
        }
    }
}
