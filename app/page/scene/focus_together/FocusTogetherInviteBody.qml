import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Me
import Tarvo.FocusTogether
// The invitation: the join link as a QR code, the join code, and a button
// that copies the invitation text.
Column {
    id: root
    property FocusTogetherRoomState sheetState
    property int requestId: 0
    spacing: 16

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 96; height: 96
        radius: 8
        color: "white"
        QrCodeItem {
            objectName: "inviteQr"
            anchors.fill: parent
            anchors.margins: 6
            text: root.sheetState ? root.sheetState.inviteLink : ""
            color: "black"
        }
    }
    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: codeLabel.implicitWidth + 28
        height: codeLabel.implicitHeight + 12
        radius: height / 2
        color: ColorHelper.withAlpha(AppTheme.accent, 0.12)
        Text {
            id: codeLabel
            objectName: "inviteCode"
            anchors.centerIn: parent
            textFormat: Text.PlainText
            text: root.sheetState ? root.sheetState.code : ""
            color: AppTheme.accent
            font.pixelSize: 24
            font.bold: true
            font.letterSpacing: 2
        }
    }
    Interact {
        objectName: "copyInvitation"
        focusable: true
        anchors.horizontalCenter: parent.horizontalCenter
        width: copyRow.implicitWidth + 24
        height: 40
        onTap: root.sheetState.copyInvitation()
        Row {
            id: copyRow
            anchors.centerIn: parent
            spacing: 6
            MaterialIcon { glyph: "\ue14d"; size: 18; color: AppTheme.accent; anchors.verticalCenter: parent.verticalCenter }
            Text {
                text: qsTr("复制一键加入邀请信息")
                color: AppTheme.accent
                font.pixelSize: 14 * AppTheme.textScale
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
