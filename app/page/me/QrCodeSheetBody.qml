import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Route
import Tarvo.Me
// The QR code to scan, on a white rounded square, and how to scan it.
Column {
    id: root
    property int requestId: 0
    property QrCodeSignIn session
    spacing: 16
    Rectangle {
        objectName: "qrSquare"
        anchors.horizontalCenter: parent.horizontalCenter
        width: 96
        height: width
        radius: 12
        color: "white"
        QrCodeItem {
            objectName: "qrCode"
            anchors.fill: parent
            anchors.margins: 6
            text: root.session ? root.session.payload : ""
        }
    }
    Label {
        width: root.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: qsTr("请使用其他设备 Tarvo - 我的 - 扫描二维码 以登录")
        color: ColorHelper.withAlpha(AppTheme.onSurface, 0.7)
        font.pixelSize: 14 * AppTheme.textScale
    }
}
