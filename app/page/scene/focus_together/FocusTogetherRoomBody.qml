import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.FocusTogether
// The room sheet: the room's name (a tap renames it) with the loading ring,
// the members with the invite button, the focus mode and strict mode.
Column {
    id: root
    property FocusTogetherRoomState sheetState
    property int requestId: 0
    spacing: 20

    // The title: the name chip between a spacer and the loading ring.
    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8
        Item { width: 16; height: 16; anchors.verticalCenter: parent.verticalCenter }
        Interact {
            objectName: "roomName"
            focusable: true
            width: nameLabel.width + 24
            height: 32
            anchors.verticalCenter: parent.verticalCenter
            onTap: root.sheetState.rename()
            ToolTip.visible: hovered
            ToolTip.text: qsTr("修改「一起专注」名称")
            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: ColorHelper.withAlpha(AppTheme.accent, 0.12)
            }
            Text {
                id: nameLabel
                objectName: "roomNameText"
                anchors.centerIn: parent
                width: Math.min(implicitWidth, root.width - 96)
                elide: Text.ElideRight
                maximumLineCount: 1
                // Anybody may name a room: the name is shown as written.
                textFormat: Text.PlainText
                text: root.sheetState ? root.sheetState.shownRoomName : ""
                color: AppTheme.accent
                font.pixelSize: 16 * AppTheme.textScale
                font.bold: true
            }
        }
        BusyIndicator {
            objectName: "loadingRing"
            width: 16; height: 16
            anchors.verticalCenter: parent.verticalCenter
            running: root.sheetState && root.sheetState.loading
            opacity: running ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 300 } }
        }
    }

    // The members (as many as the room shows), then how many more the room
    // lists, then the invite button. Only the members in view are built,
    // and a poll that brings the same members builds none again.
    ListView {
        id: memberList
        objectName: "members"
        width: root.width
        height: 72
        orientation: ListView.Horizontal
        spacing: 16
        clip: true
        boundsBehavior: Flickable.DragAndOvershootBounds
        model: root.sheetState ? root.sheetState.memberModel : null
        delegate: Column {
            id: member
            required property var avatar
            required property var username
            spacing: 8
            width: 56
            Item {
                width: 44; height: 44
                anchors.horizontalCenter: parent.horizontalCenter
                Rectangle {
                    anchors.fill: parent
                    radius: 22
                    visible: avatarPicture.status !== RoundPicture.Ready
                    color: ColorHelper.withAlpha(AppTheme.bodyTextColor, 0.1)
                    MaterialIcon { anchors.centerIn: parent; glyph: "\ue7fd"; size: 24; color: AppTheme.bodyTextColor }
                }
                RoundPicture {
                    id: avatarPicture
                    objectName: "memberAvatar"
                    anchors.fill: parent
                    source: member.avatar ? member.avatar : ""
                }
            }
            Text {
                objectName: "memberName"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
                text: member.username ? member.username : ""
                color: AppTheme.bodyTextColor
                font.pixelSize: 12
            }
        }
        footer: Row {
            spacing: 16
            leftPadding: memberList.count > 0 ? 16 : 0
            Item {
                objectName: "hiddenMembers"
                visible: !!root.sheetState && root.sheetState.hiddenMemberCount > 0
                width: visible ? 56 : 0
                height: 72
                Rectangle {
                    width: 44; height: 44; radius: 22
                    anchors.horizontalCenter: parent.horizontalCenter
                    color: ColorHelper.withAlpha(AppTheme.bodyTextColor, 0.1)
                    Text {
                        anchors.centerIn: parent
                        width: parent.width - 4
                        horizontalAlignment: Text.AlignHCenter
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 8
                        textFormat: Text.PlainText
                        text: root.sheetState ? "+" + root.sheetState.hiddenMemberCount : ""
                        color: AppTheme.bodyTextColor
                        font.pixelSize: 13
                    }
                }
                Text {
                    y: 52
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    text: qsTr("更多成员")
                    color: AppTheme.bodyTextColor
                    font.pixelSize: 12
                }
            }
            Interact {
                objectName: "inviteButton"
                focusable: true
                width: 56
                height: 72
                onTap: root.sheetState.invite()
                ToolTip.visible: hovered
                ToolTip.text: qsTr("邀请")
                Column {
                    spacing: 8
                    width: parent.width
                    Rectangle {
                        width: 44; height: 44; radius: 22
                        anchors.horizontalCenter: parent.horizontalCenter
                        color: ColorHelper.withAlpha(AppTheme.accent, 0.12)
                        MaterialIcon { anchors.centerIn: parent; glyph: "\ue145"; size: 24; color: AppTheme.accent }
                    }
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: qsTr("邀请")
                        color: AppTheme.bodyTextColor
                        font.pixelSize: 12
                    }
                }
            }
        }
    }

    Rectangle {
        width: root.width
        height: settingRows.height
        radius: 16
        color: AppTheme.cardColor
        Column {
            id: settingRows
            width: parent.width
            Interact {
                objectName: "modeRow"
                focusable: true
                width: parent.width
                height: 56
                onTap: root.sheetState.chooseMode()
                MaterialIcon { x: 16; anchors.verticalCenter: parent.verticalCenter; glyph: "\ue3b4"; size: 20; color: AppTheme.bodyTextColor }
                Text {
                    x: 52
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("选择专注模式")
                    color: AppTheme.bodyTextColor
                    font.pixelSize: 15 * AppTheme.textScale
                }
                Rectangle {
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(modeLabel.implicitWidth + 16, parent.width / 2)
                    height: 26
                    radius: 13
                    color: ColorHelper.withAlpha(AppTheme.accent, 0.12)
                    Text {
                        id: modeLabel
                        anchors.centerIn: parent
                        width: Math.min(implicitWidth, parent.width - 16)
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        textFormat: Text.PlainText
                        text: root.sheetState ? root.sheetState.modeName : ""
                        color: AppTheme.accent
                        font.pixelSize: 13 * AppTheme.textScale
                    }
                }
            }
            Item {
                width: parent.width
                height: 64
                MaterialIcon { x: 16; anchors.verticalCenter: parent.verticalCenter; glyph: "\ue3b4"; size: 20; color: "#F44336" }
                Column {
                    x: 52
                    width: parent.width - 52 - strictSwitch.width - 32
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    Text {
                        text: qsTr("严格模式")
                        color: AppTheme.bodyTextColor
                        font.pixelSize: 15 * AppTheme.textScale
                    }
                    Text {
                        width: parent.width
                        text: qsTr("专注时仅可打开白名单内的App")
                        color: ColorHelper.withAlpha(AppTheme.bodyTextColor, 0.6)
                        font.pixelSize: 12 * AppTheme.textScale
                        wrapMode: Text.Wrap
                    }
                }
                BetterSwitch {
                    id: strictSwitch
                    objectName: "strictSwitch"
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    value: root.sheetState ? root.sheetState.strictMode : false
                    onToggled: (newValue) => root.sheetState.setStrictMode(newValue)
                }
            }
        }
    }
}
