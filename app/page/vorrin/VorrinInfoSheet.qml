import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.PageStructure
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Me
import Tarvo.Vorrin

// The body of a market theme's detail sheet: the header with the theme's
// colour tile, name, description and actions ("获取"; "更新"; or "查看" and
// "删除"), the creator and version strip, and the preview, which opens full
// size on a tap.
Column {
    id: root
    objectName: "vorrinInfoSheet"
    property string infoText: "{}"
    property string preview: ""
    spacing: 16

    VorrinInfoSheetState {
        id: sheet
        infoText: root.infoText
        preview: root.preview
    }

    Row {
        width: parent.width
        spacing: 16
        Rectangle {
            width: 72
            height: 72
            radius: 16
            color: sheet.themeColor
            MaterialIcon {
                anchors.centerIn: parent
                glyph: "\ue871"
                size: 32
                color: "white"
            }
        }
        Column {
            width: parent.width - 72 - 16
            spacing: 4
            Label {
                objectName: "themeName"
                width: parent.width
                textFormat: Text.PlainText
                text: sheet.name
                font.weight: Font.Bold
                font.pixelSize: 18 * AppTheme.textScale
                wrapMode: Text.Wrap
            }
            Label {
                width: parent.width
                textFormat: Text.PlainText
                text: sheet.description
                font.pixelSize: 13 * AppTheme.textScale
                opacity: 0.6
                wrapMode: Text.Wrap
            }
            Row {
                objectName: "themeActions"
                topPadding: 8
                spacing: 8
                ThemeActionButton {
                    objectName: "getButton"
                    visible: sheet.action === "get"
                    text: qsTr("获取")
                    filled: true
                    enabled: !sheet.busy
                    onActivated: sheet.getTheme()
                }
                ThemeActionButton {
                    objectName: "updateButton"
                    visible: sheet.action === "update"
                    text: qsTr("更新")
                    filled: true
                    enabled: !sheet.busy
                    onActivated: sheet.getTheme()
                }
                ThemeActionButton {
                    objectName: "viewButton"
                    visible: sheet.action === "installed" && sheet.canView
                    text: qsTr("查看")
                    onActivated: sheet.view()
                }
                ThemeActionButton {
                    objectName: "deleteButton"
                    visible: sheet.action === "installed"
                    text: qsTr("删除")
                    enabled: !sheet.busy
                    onActivated: sheet.remove()
                }
                BusyIndicator {
                    visible: sheet.busy
                    running: sheet.busy
                    width: 32
                    height: 32
                }
            }
        }
    }

    Rectangle { width: parent.width; height: 1; color: ColorHelper.withAlpha(AppTheme.onSurface, 0.08) }

    Flickable {
        width: parent.width
        height: strip.height
        contentWidth: strip.width
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Row {
            id: strip
            spacing: 0
            Repeater {
                model: [
                    { label: qsTr("创作者"), glyph: "\ue7fd", value: sheet.author },
                    { label: qsTr("版本"), glyph: "\uef76", value: sheet.versionText }
                ]
                delegate: Row {
                    required property var modelData
                    required property int index
                    Rectangle {
                        visible: index > 0
                        width: 1
                        height: 56
                        anchors.verticalCenter: parent.verticalCenter
                        color: ColorHelper.withAlpha(AppTheme.onSurface, 0.1)
                    }
                    Column {
                        width: 112
                        spacing: 4
                        Label { anchors.horizontalCenter: parent.horizontalCenter; textFormat: Text.PlainText; text: modelData.label; font.pixelSize: 11 * AppTheme.textScale; opacity: 0.5 }
                        MaterialIcon { anchors.horizontalCenter: parent.horizontalCenter; glyph: modelData.glyph; size: 20; opacity: 0.7 }
                        Label { anchors.horizontalCenter: parent.horizontalCenter; textFormat: Text.PlainText; text: modelData.value; font.pixelSize: 13 * AppTheme.textScale; font.weight: Font.Bold }
                    }
                }
            }
        }
    }

    Rectangle { width: parent.width; height: 1; color: ColorHelper.withAlpha(AppTheme.onSurface, 0.08) }

    Label {
        text: qsTr("预览")
        font.weight: Font.Bold
        font.pixelSize: 14 * AppTheme.textScale
    }
    FocusScope {
        id: previewTile
        width: 128
        height: previewImage.status === Image.Ready ? 128 * previewImage.implicitHeight / Math.max(1, previewImage.implicitWidth) : 96
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("预览")
        Keys.onReturnPressed: root.openPreview()
        Keys.onSpacePressed: root.openPreview()
        Interact {
            anchors.fill: parent
            implicitWidth: 0 // sized by its parent
            implicitHeight: 0
            onTap: root.openPreview()
            Rectangle {
                anchors.fill: parent
                radius: 8
                color: ColorHelper.withAlpha(AppTheme.onSurface, 0.05)
                border.width: previewTile.activeFocus ? 2 : 0
                border.color: Global.dynamicColor
                Image {
                    id: previewImage
                    objectName: "previewImage"
                    anchors.fill: parent
                    source: NetworkImages.urlSource(sheet.preview)
                    fillMode: Image.PreserveAspectFit
                    asynchronous: true
                }
            }
        }
    }

    function openPreview() {
        DialogHelper.showCustomDialog("ImageViewerDialog", { source: NetworkImages.urlSource(sheet.preview), backdropOpacity: 1 })
    }
}
