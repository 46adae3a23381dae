import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.PageStructure
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Me
import Tarvo.Vorrin

// One featured theme: the preview, the name and description, the app logo
// and the status (free or price, updatable, installed). A tap or Enter opens
// its detail sheet.
FocusScope {
    id: root
    property var theme: ({})
    signal opened()
    objectName: "marketTile_" + (theme.id || "")

    height: width * 0.75 + 96
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: theme.name || ""
    Keys.onReturnPressed: opened()
    Keys.onSpacePressed: opened()

    readonly property string status: theme.status || "free"

    Interact {
        anchors.fill: parent
        implicitWidth: 0 // sized by its parent
        implicitHeight: 0
        useScale: true
        onTap: root.opened()
        BetterCard {
            anchors.fill: parent
            implicitWidth: 0 // sized by its parent
            implicitHeight: 0
            radius: 16
            showBorder: true
            borderInside: true
            borderColor: root.activeFocus ? Global.dynamicColor : ColorHelper.withAlpha(AppTheme.onSurface, 0.05)
            clipContent: true
            Rectangle {
                id: previewBox
                width: parent.width
                height: parent.width * 0.75
                color: ColorHelper.withAlpha(AppTheme.onSurface, 0.05)
                Image {
                    objectName: "preview"
                    anchors.fill: parent
                    source: NetworkImages.urlSource(root.theme.preview || "")
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                    sourceSize.width: 512
                }
            }
            Column {
                x: 12
                anchors.top: previewBox.bottom
                anchors.topMargin: 10
                width: parent.width - 24
                spacing: 2
                Label {
                    width: parent.width
                    textFormat: Text.PlainText
                    text: root.theme.name || ""
                    font.weight: Font.Bold
                    font.pixelSize: 14 * AppTheme.textScale
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Label {
                    width: parent.width
                    textFormat: Text.PlainText
                    text: root.theme.description || ""
                    font.pixelSize: 12 * AppTheme.textScale
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    opacity: 0.5
                }
                Item {
                    width: parent.width
                    height: 32
                    Image {
                        anchors.verticalCenter: parent.verticalCenter
                        source: RewardAssets.url("image/logo/Logo-Square.png")
                        width: 20
                        height: 20
                        sourceSize.width: 40
                        sourceSize.height: 40
                    }
                    Row {
                        objectName: "status"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 4
                        readonly property color tint: root.status === "updatable" ? "#43A047"
                                                    : root.status === "installed" ? ColorHelper.withAlpha(AppTheme.onSurface, 0.4)
                                                    : "#FFA000"
                        MaterialIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            glyph: root.status === "updatable" ? "\ue5d8" : root.status === "installed" ? "\uf10d" : "\ue0f0"
                            size: 14
                            color: parent.tint
                        }
                        Label {
                            objectName: "statusText"
                            anchors.verticalCenter: parent.verticalCenter
                            textFormat: Text.PlainText
                            text: root.status === "updatable" ? qsTr("可更新")
                                : root.status === "installed" ? qsTr("已安装")
                                : root.status === "free" ? qsTr("免费") : root.theme.priceText
                            color: parent.tint
                            font.pixelSize: 12 * AppTheme.textScale
                        }
                    }
                }
            }
        }
    }
}
