import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tarvo.Core
import Tarvo.Route
import Tarvo.Widget
import Tarvo.Me
import Tarvo.Home
// The me page (page name "me"): the account card over the account
// wallpaper, the update and backup-reminder cards, the menu with the
// theme-colour presets, the version and the agreement links. Built only
// while it is the current home page; it has no floating button.
Item {
    id: page
    objectName: "mePage"
    property MePageState pageState
    property MyHomePageState homeState
    onPageStateChanged: if (pageState) pageState.floatingActionButton = null

    readonly property bool hasState: !!pageState
    // null: theme colours; true: a light wallpaper (dark texts); false: white texts.
    readonly property var light: hasState && pageState.wallpaperIsLight !== undefined ? pageState.wallpaperIsLight : null
    readonly property color nameColor: light === null ? AppTheme.bodyTextColor : (light ? "black" : "white")
    readonly property color levelColor: light === null
                                        ? (Global.backpackManager ? Global.backpackManager.levelColor(pageState ? pageState.level : 0) : AppTheme.accent)
                                        : (light ? Qt.rgba(0, 0, 0, 0.4) : "white")
    readonly property color trackColor: light === null ? ColorHelper.withAlpha(AppTheme.onSurface, 0.05)
                                                       : (light ? Qt.rgba(0, 0, 0, 0.05) : Qt.rgba(1, 1, 1, 0.4))
    readonly property color captionColor: light === null ? ColorHelper.withAlpha(AppTheme.onSurface, 0.4)
                                                         : (light ? Qt.rgba(0, 0, 0, 0.4) : "white")
    readonly property color chipColor: light === false ? "white" : "#FF9800"

    Loader {
        anchors.fill: parent
        active: page.hasState && page.pageState.isCurrentPage
        sourceComponent: body
    }

    Component {
        id: body
        Flickable {
            id: scroller
            objectName: "meScroll"
            contentWidth: width
            contentHeight: column.height + 48
            boundsBehavior: Flickable.DragAndOvershootBounds
            flickableDirection: Flickable.VerticalFlick
            clip: true
            Material.foreground: AppTheme.bodyTextColor
            ScrollBar.vertical: ScrollBar {}

            // 1. The account wallpaper, fading into the page at its bottom.
            Item {
                id: wallpaperArea
                width: scroller.width
                height: 300
                visible: page.pageState.accountWallpaper.toString() !== ""
                FadedPicture {
                    id: wallpaper
                    objectName: "accountWallpaper"
                    anchors.fill: parent
                    source: page.pageState.accountWallpaper
                }
            }

            Column {
                id: column
                width: Math.min(scroller.width - 32, 560)
                x: (scroller.width - width) / 2
                spacing: 16

                // 2. The account card.
                Column {
                    id: card
                    width: parent.width
                    topPadding: page.pageState.onlyAvatar ? 32 + 24 : 40
                    bottomPadding: page.pageState.onlyAvatar ? 48 : 8
                    spacing: 8

                    Interact {
                        id: avatarDisc
                        objectName: "avatarButton"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 64 + (page.pageState.accountWallpaper.toString() !== "" ? 4 : 0)
                        height: width
                        focusable: true
                        focusRingRadius: width / 2
                        useScale: true
                        ToolTip.visible: hovered
                        ToolTip.delay: 600
                        ToolTip.text: qsTr("账户")
                        Accessible.name: qsTr("账户")
                        onTap: page.pageState.showAvatarMenu(avatarDisc)
                        Rectangle {
                            anchors.fill: parent
                            radius: width / 2
                            color: "white"
                        }
                        AccountHeadWidget {
                            anchors.centerIn: parent
                            size: 64
                            tag: "head"
                            enabled: false
                            // On the white disc in both themes.
                            onSurface: "black"
                        }
                    }

                    Column {
                        visible: !page.pageState.onlyAvatar
                        width: parent.width
                        spacing: 8

                        Interact {
                            objectName: "nameButton"
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: nameText.implicitWidth + 16
                            height: nameText.implicitHeight + 8
                            focusable: true
                            onTap: page.pageState.tapName()
                            Text {
                                id: nameText
                                objectName: "accountName"
                                anchors.centerIn: parent
                                textFormat: Text.PlainText
                                text: page.pageState.nameText
                                font.family: AppTheme.fontFamily
                                font.pixelSize: 16 * AppTheme.textScale
                                font.bold: true
                                color: page.nameColor
                            }
                        }

                        Interact {
                            id: levelLine
                            objectName: "levelLine"
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: levelRow.width + 16
                            height: levelRow.height + 8
                            focusable: true
                            onTap: page.pageState.tapLevel()
                            Row {
                                id: levelRow
                                anchors.centerIn: parent
                                spacing: 10
                                Text {
                                    objectName: "levelNumber"
                                    anchors.verticalCenter: parent.verticalCenter
                                    textFormat: Text.PlainText
                                    text: page.pageState.level
                                    font.family: AppTheme.fontFamily
                                    font.pixelSize: 14 * AppTheme.textScale
                                    font.bold: true
                                    color: page.levelColor
                                }
                                Column {
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 3
                                    Rectangle {
                                        width: 120
                                        height: 4
                                        radius: 2
                                        color: page.trackColor
                                        Rectangle {
                                            width: parent.width * page.pageState.levelProgress
                                            height: parent.height
                                            radius: 2
                                            color: page.levelColor
                                        }
                                    }
                                    Text {
                                        objectName: "levelCaption"
                                        textFormat: Text.PlainText
                                        text: page.pageState.levelCaption
                                        font.family: AppTheme.fontFamily
                                        font.pixelSize: 10 * AppTheme.textScale
                                        color: page.captionColor
                                    }
                                }
                            }
                        }

                        ItemCounterWidget {
                            anchors.horizontalCenter: parent.horizontalCenter
                            type: 1
                            color: page.chipColor
                        }
                    }
                }

                // 3. The update card.
                MeNoticeCard {
                    objectName: "updateCard"
                    visible: page.pageState.hasNewVersion
                    width: parent.width
                    color: "#4CAF50"
                    glyph: "\ue923"
                    text: page.pageState.updateText
                    onTap: page.pageState.tapUpdate()
                }

                // 4. The backup reminder.
                MeNoticeCard {
                    objectName: "reminderCard"
                    visible: page.pageState.showBackupReminder && page.pageState.signedIn
                    width: parent.width
                    color: "#FF9800"
                    glyph: "\ue2c3"
                    text: page.pageState.reminderText
                    onTap: page.pageState.tapReminder()
                }

                // 5. The menu.
                SettingItemGroupWidget {
                    id: menu
                    objectName: "meMenu"
                    width: parent.width
                    showBorder: true
                    readonly property bool signedIn: page.pageState.signedIn
                    readonly property bool dev: signedIn && page.pageState.isDev
                    groups: !signedIn ? [signedOutGroup, colourGroup]
                                       : (dev ? [workshopGroup, rewardGroup, syncGroup, colourGroup]
                                              : [rewardGroup, syncGroup, colourGroup])

                    SettingItemGroup {
                        id: workshopGroup
                        SettingItem {
                            objectName: "workshopRow"
                            title: qsTr("创作者工坊")
                            icon: "\ue3ae"
                            onTap: page.pageState.openWorkshop()
                        }
                    }
                    SettingItemGroup {
                        id: rewardGroup
                        SettingItem {
                            title: qsTr("奖励任务")
                            icon: "\ue8f6"
                            onTap: page.pageState.openTasks()
                        }
                        SettingItem {
                            title: qsTr("背包")
                            icon: "\ue8f9"
                            onTap: page.pageState.openBackpack()
                        }
                    }
                    SettingItemGroup {
                        id: syncGroup
                        SettingItem {
                            objectName: "syncRow"
                            title: qsTr("云同步")
                            icon: "\ue2bd"
                            rightWidget: Component {
                                Interact {
                                    objectName: "manualSyncButton"
                                    width: 28
                                    height: 28
                                    focusable: true
                                    ToolTip.visible: hovered
                                    ToolTip.delay: 600
                                    ToolTip.text: qsTr("手动同步")
                                    Accessible.name: qsTr("手动同步")
                                    onTap: page.pageState.manualSync()
                                    MaterialIcon {
                                        anchors.centerIn: parent
                                        glyph: "\ue5d5"
                                        size: 18
                                        color: ColorHelper.withAlpha(AppTheme.onSurface, 0.6)
                                    }
                                }
                            }
                            onTap: page.pageState.openCloudSync()
                        }
                        SettingItem {
                            objectName: "settingRow"
                            title: qsTr("设置")
                            icon: "\ue8b8"
                            onTap: page.pageState.openSettings()
                        }
                    }
                    SettingItemGroup {
                        id: signedOutGroup
                        SettingItem {
                            // Signed in or out, the row has one name.
                            objectName: "settingRow"
                            title: qsTr("设置")
                            icon: "\ue8b8"
                            onTap: page.pageState.openSettings()
                        }
                    }
                    SettingItemGroup {
                        id: colourGroup
                        SettingItem {
                            widget: Component {
                                Item {
                                    width: parent ? parent.width : 300
                                    height: 68
                                    MeColourPresets {
                                        x: 12
                                        y: 12
                                        width: parent.width - 24
                                        pageState: page.pageState
                                    }
                                }
                            }
                        }
                    }
                }

                // 6. The version.
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    textFormat: Text.PlainText
                    text: page.pageState.versionText
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 12 * AppTheme.textScale
                    color: ColorHelper.withAlpha(AppTheme.onSurface, 0.4)
                }

                // 7. The links.
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 4
                    MeLinkButton {
                        objectName: "privacyLink"
                        text: qsTr("隐私政策")
                        onTap: page.pageState.openPrivacy()
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "·"
                        color: ColorHelper.withAlpha(AppTheme.onSurface, 0.4)
                    }
                    MeLinkButton {
                        objectName: "termsLink"
                        text: qsTr("使用条款")
                        onTap: page.pageState.openTerms()
                    }
                }
            }
        }
    }
}
