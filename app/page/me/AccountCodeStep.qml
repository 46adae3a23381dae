import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Me
// The code step of an account flow: where the code went and six boxes; the
// sixth digit sends it.
Column {
    id: root
    property int requestId: 0
    property AccountStep step
    spacing: 12
    Label {
        objectName: "codeHeading"
        width: root.width
        text: root.step ? root.step.heading : ""
        color: AppTheme.bodyTextColor
        font.pixelSize: 20 * AppTheme.textScale
        font.weight: Font.Bold
    }
    Label {
        objectName: "codeDetail"
        width: root.width
        wrapMode: Text.Wrap
        text: root.step ? root.step.detail : ""
        color: ColorHelper.withAlpha(AppTheme.onSurface, 0.5)
        font.pixelSize: 14 * AppTheme.textScale
    }
    Item { width: 1; height: 4 }
    VerificationCodeInput {
        objectName: "codeInput"
        width: root.width
        onCompleted: code => root.step.submit(code)
    }
    Interact {
        objectName: "resendLink"
        anchors.horizontalCenter: parent.horizontalCenter
        focusable: true
        focusRingRadius: 4
        width: resend.implicitWidth
        height: resend.implicitHeight
        onTap: root.step.resend()
        Label {
            id: resend
            text: qsTr("重新发送")
            color: ColorHelper.withAlpha(AppTheme.onSurface, 0.5)
            font.pixelSize: 14 * AppTheme.textScale
        }
    }
}
