import QtQuick
import QtQuick.Controls
import Tarvo.Route
import Tarvo.Setting
// The agreement dialog's text: the two documents as amber links that open
// in the system browser and leave the dialog open.
Text {
    id: root
    objectName: "agreementText"
    width: parent ? parent.width : implicitWidth
    wrapMode: Text.Wrap
    textFormat: Text.StyledText
    linkColor: "#FFC107"
    color: AppTheme.bodyTextColor
    font.family: AppTheme.fontFamily
    font.pixelSize: 15 * AppTheme.textScale
    text: qsTr("请您仔细阅读下述文本，并确认是否同意") + "<a href=\"agreement\">" + qsTr("《用户协议》") + "</a>"
          + qsTr("和") + "<a href=\"privacy\">" + qsTr("《隐私政策》") + "</a>"
    onLinkActivated: link => link === "agreement" ? AgreementDialog.openAgreement() : AgreementDialog.openPrivacy()
    HoverHandler { cursorShape: root.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor }
}
