import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Route
import Tarvo.Setting
import Tarvo.Me
// "我已阅读并同意《用户协议》和《隐私政策》" after a round tick box. The
// links open the documents in the system browser.
Row {
    id: root
    property bool checked: false
    signal toggled()

    spacing: 8
    CircleCheckBox {
        objectName: "agreementCheck"
        anchors.verticalCenter: parent.verticalCenter
        size: 18
        checked: root.checked
        toolTip: qsTr("我已阅读并同意")
        onToggled: root.toggled()
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        width: root.width - 18 - root.spacing
        wrapMode: Text.Wrap
        textFormat: Text.StyledText
        linkColor: "#FFC107"
        color: ColorHelper.withAlpha(AppTheme.onSurface, 0.6)
        font.family: AppTheme.fontFamily
        font.pixelSize: 13 * AppTheme.textScale
        text: qsTr("我已阅读并同意") + "<a href=\"agreement\">" + qsTr("《用户协议》") + "</a>" + qsTr("和")
              + "<a href=\"privacy\">" + qsTr("《隐私政策》") + "</a>"
        onLinkActivated: link => link === "agreement" ? AgreementDialog.openAgreement() : AgreementDialog.openPrivacy()
        HoverHandler { cursorShape: parent.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor }
    }
}
