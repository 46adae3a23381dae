import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.PageStructure
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Me
import Tarvo.Setting
// The welcome page ("/welcome"): the greeting, "跳过", "快速登录" and the
// other sign-in entries. It cannot be left with Escape.
PageStructure {
    id: page
    objectName: "welcomePage"
    backButtonType: BackButtonType.None
    onBack: {}

    WelcomePageModel { id: model }
    Component.onCompleted: Qt.callLater(model.firstFrame)

    actions: [
        Interact {
            id: skip
            objectName: "welcomeSkip"
            width: skipRow.implicitWidth + 16
            height: 32
            focusable: true
            Accessible.name: skipLabel.text
            opacity: 0
            onTap: model.skip()
            Row {
                id: skipRow
                anchors.centerIn: parent
                spacing: 2
                Label {
                    id: skipLabel
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("跳过")
                    color: AppTheme.bodyTextColor
                    font.pixelSize: 14 * AppTheme.textScale
                }
                MaterialIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: "\ue5e1"
                    size: 14
                    color: AppTheme.bodyTextColor
                }
            }
            SequentialAnimation on opacity {
                running: true
                PauseAnimation { duration: 1000 }
                NumberAnimation { to: 1; duration: 1000 }
            }
        }
    ]

    Item {
        width: parent.width
        height: Math.max(page.height - page.bodyTopMargin - 24, content.height)

        Column {
            id: content
            anchors.centerIn: parent
            width: Math.min(parent.width, 400)
            spacing: 48

            Column {
                id: greeting
                width: parent.width
                spacing: 12
                opacity: 0
                SequentialAnimation on opacity {
                    running: true
                    PauseAnimation { duration: 500 }
                    NumberAnimation { to: 1; duration: 500 }
                }
                Item {
                    width: parent.width
                    height: head.height
                    Image {
                        id: head
                        width: parent.width
                        height: width * 0.45
                        source: SettingPageActions.assetUrl("assets/image/account_head_image.webp")
                        fillMode: Image.PreserveAspectCrop
                        // Decoded at the most it is shown at, not at full size:
                        // the band is at most 400 x 180 and the crop fills its
                        // height (the file is 1200 x 344 pixels).
                        sourceSize.height: Math.ceil(180 * Screen.devicePixelRatio)
                        asynchronous: true
                        layer.enabled: false
                    }
                    Rectangle {
                        anchors.centerIn: head
                        width: 64
                        height: 64
                        radius: 16
                        color: "white"
                        Image {
                            anchors.centerIn: parent
                            width: 44
                            height: 44
                            sourceSize: Qt.size(88, 88)
                            source: SettingPageActions.assetUrl("assets/image/logo/Logo-Opaque Center.svg")
                        }
                    }
                }
                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("欢迎使用")
                    opacity: 0.6
                    color: AppTheme.bodyTextColor
                    font.pixelSize: 16 * AppTheme.textScale
                }
                TintedSvg {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 108
                    height: 36
                    source: "assets/image/logo/Logo-Text.svg"
                    tint: "#FFC107"
                }
            }

            Column {
                width: parent.width
                spacing: 16
                opacity: 0
                NumberAnimation on opacity { to: 1; duration: 2000; running: true }
                Button {
                    id: quick
                    objectName: "welcomeQuickLogin"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(parent.width, 280)
                    height: 48
                    focus: true
                    contentItem: Row {
                        spacing: 4
                        Item { width: (quick.width - quickLabel.implicitWidth - 18 - 4) / 2 - quick.leftPadding; height: 1 }
                        Label {
                            id: quickLabel
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("快速登录")
                            color: "black"
                            font.pixelSize: 16 * AppTheme.textScale
                            font.weight: Font.Medium
                        }
                        MaterialIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            glyph: "\ue5e1"
                            size: 18
                            color: "black"
                        }
                    }
                    background: Rectangle {
                        radius: 24
                        color: quick.down ? Qt.darker("#FFC107", 1.1) : "#FFC107"
                        border.width: quick.activeFocus ? 2 : 0
                        border.color: AppTheme.onSurface
                    }
                    onClicked: model.quickLogin()
                    Keys.onReturnPressed: model.quickLogin()
                }
                ThirdPartyLoginRow {
                    width: parent.width
                    showBorder: true
                    onLoginDone: model.loginDone()
                }
            }
        }
    }
}
