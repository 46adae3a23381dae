import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.PageStructure
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Me
// The sign-in page (route "/me/login"): a picture with "取消" and the
// language button over it, and below it one of four forms (SMS sign-in or
// other accounts, code entry, password sign-in, registration). Everything
// it does is LoginPageState's; this file only lays it out.
PageStructure {
    id: page
    objectName: "loginPage"
    backButtonType: BackButtonType.None
    showActionBar: false
    useTopSpacing: false
    useSafeArea: false
    paddingLeft: 0
    paddingRight: 0

    readonly property LoginPageState pageState: LoginPageState {
        id: st
        phoneText: phoneField.text
        accountText: accountField.text
        passwordText: passwordField.text
        usernameText: usernameField.text
        registerPasswordText: registerPasswordField.text
    }
    readonly property string layout: st.layout
    readonly property color dimmed: ColorHelper.withAlpha(AppTheme.onSurface, 0.5)

    // The first field of a form takes the keyboard when the form shows.
    onLayoutChanged: Qt.callLater(focusForm)
    Component.onCompleted: Qt.callLater(focusForm)
    function focusForm() {
        if (layout === "phoneLogin" && st.simplifiedChinese)
            phoneField.forceInputFocus()
        else if (layout === "verificationCode")
            codeInput.forceActiveFocus()
        else if (layout === "passwordLogin")
            accountField.forceInputFocus()
        else if (layout === "register")
            usernameField.forceInputFocus()
    }

    Column {
        width: parent.width

        // The picture, with "取消" and the language button over its top edge.
        Item {
            objectName: "loginHeader"
            width: parent.width
            height: Math.min(172, width * 0.45)
            clip: true
            Image {
                anchors.fill: parent
                source: st.headImage
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
            }
            Interact {
                objectName: "cancelButton"
                x: 20
                y: 16
                focusable: true
                width: cancelLabel.implicitWidth + 8
                height: 32
                onTap: page.handleBackPressed()
                Label {
                    id: cancelLabel
                    anchors.centerIn: parent
                    text: qsTr("取消")
                    color: "white"
                    font.pixelSize: 16 * AppTheme.textScale
                    font.weight: Font.Medium
                }
            }
            Interact {
                objectName: "languageButton"
                anchors.right: parent.right
                anchors.rightMargin: 20
                y: 16
                focusable: true
                width: languageRow.implicitWidth + 8
                height: 32
                onTap: st.openLanguageDialog()
                Row {
                    id: languageRow
                    anchors.centerIn: parent
                    spacing: 4
                    MaterialIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: "\ue894" // language
                        size: 18
                        color: "white"
                    }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("语言")
                        color: "white"
                        font.pixelSize: 16 * AppTheme.textScale
                        font.weight: Font.Medium
                    }
                }
            }
        }

        // The form area.
        Item {
            width: parent.width
            height: form.height + 48
            Column {
                id: form
                objectName: "loginForm"
                y: 28
                width: Math.min(parent.width - 48, 400)
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 16

                Column {
                    width: parent.width
                    spacing: 6
                    Label {
                        objectName: "formTitle"
                        text: page.layout === "phoneLogin" ? (st.simplifiedChinese ? qsTr("手机短信登录") : qsTr("第三方账号登录"))
                            : page.layout === "verificationCode" ? qsTr("请输入短信验证码")
                            : page.layout === "passwordLogin" ? qsTr("账号密码登录")
                            : qsTr("注册账号")
                        color: AppTheme.bodyTextColor
                        font.pixelSize: 24 * AppTheme.textScale
                        font.weight: Font.Bold
                    }
                    Label {
                        objectName: "formNote"
                        width: parent.width
                        visible: text !== ""
                        wrapMode: Text.Wrap
                        text: page.layout === "phoneLogin" ? (st.simplifiedChinese ? qsTr("未注册的手机号将自动注册") : qsTr("未注册的账号将会自动注册"))
                            : page.layout === "verificationCode" ? qsTr("已发送至") + " " + st.phoneText
                            : ""
                        color: page.dimmed
                        font.pixelSize: 14 * AppTheme.textScale
                    }
                }

                // SMS sign-in (Simplified Chinese).
                Column {
                    width: parent.width
                    spacing: 16
                    visible: page.layout === "phoneLogin" && st.simplifiedChinese
                    BetterTextField {
                        id: phoneField
                        objectName: "phoneField"
                        width: parent.width
                        hintText: qsTr("请输入手机号")
                        keyboardType: "phone"
                        inputFormatters: ["digitsOnly"]
                        maxLines: 1
                        onSubmitted: st.submitPhone()
                    }
                    LoginAgreementRow {
                        width: parent.width
                        checked: st.agreementChecked
                        onToggled: st.agreementChecked = !st.agreementChecked
                    }
                    FocusButton {
                        objectName: "getCodeButton"
                        width: parent.width
                        text: qsTr("获取验证码")
                        onTap: st.requestCodeWithHint()
                    }
                    Row {
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 0
                        LinkLabel { objectName: "passwordLoginLink"; text: qsTr("账密登录"); onTap: st.showPasswordLogin() }
                        Label { text: " · "; color: page.dimmed; font.pixelSize: 14 * AppTheme.textScale }
                        LinkLabel { objectName: "meetProblemLink"; text: qsTr("遇到问题"); onTap: st.meetProblem() }
                    }
                    ThirdPartyLoginRow { width: parent.width }
                }

                // Other accounts (every other language).
                Column {
                    width: parent.width
                    spacing: 16
                    visible: page.layout === "phoneLogin" && !st.simplifiedChinese
                    ThirdPartyLoginRow { width: parent.width; expand: true }
                    Row {
                        anchors.horizontalCenter: parent.horizontalCenter
                        LinkLabel { objectName: "passwordLoginLink2"; text: qsTr("账密登录"); onTap: st.showPasswordLogin() }
                        Label { text: " · "; color: page.dimmed; font.pixelSize: 14 * AppTheme.textScale }
                        LinkLabel { objectName: "qrCodeLink"; text: qsTr("扫码登录"); onTap: st.startQrCodeSignIn() }
                    }
                }

                // The six-digit SMS code.
                Column {
                    width: parent.width
                    spacing: 16
                    visible: page.layout === "verificationCode"
                    VerificationCodeInput {
                        id: codeInput
                        objectName: "codeInput"
                        width: parent.width
                        onCompleted: code => st.submitCode(code)
                    }
                    LinkLabel {
                        objectName: "resendLink"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: qsTr("重新发送")
                        onTap: st.resendCode()
                    }
                }

                // Account and password.
                Column {
                    width: parent.width
                    spacing: 16
                    visible: page.layout === "passwordLogin"
                    BetterTextField {
                        id: accountField
                        objectName: "accountField"
                        width: parent.width
                        hintText: qsTr("手机号 / 邮箱")
                        keyboardType: "email"
                        maxLines: 1
                        inputFormatters: ["singleLine"]
                    }
                    BetterTextField {
                        id: passwordField
                        objectName: "passwordField"
                        width: parent.width
                        hintText: qsTr("密码")
                        passwordMode: true
                        showObscureToggle: false
                        onSubmitted: st.submitPassword()
                    }
                    LoginAgreementRow {
                        width: parent.width
                        checked: st.agreementChecked
                        onToggled: st.agreementChecked = !st.agreementChecked
                    }
                    FocusButton {
                        objectName: "loginButton"
                        width: parent.width
                        text: qsTr("登录")
                        onTap: st.submitPassword()
                    }
                    Row {
                        visible: st.simplifiedChinese
                        anchors.horizontalCenter: parent.horizontalCenter
                        LinkLabel { objectName: "smsLoginLink"; text: qsTr("短信登录"); onTap: st.showPhoneLogin() }
                        Label { text: " · "; color: page.dimmed; font.pixelSize: 14 * AppTheme.textScale }
                        LinkLabel { text: qsTr("遇到问题"); onTap: st.meetProblem() }
                    }
                    ThirdPartyLoginRow { width: parent.width }
                }

                // A new account.
                Column {
                    width: parent.width
                    spacing: 16
                    visible: page.layout === "register"
                    BetterTextField {
                        id: usernameField
                        objectName: "usernameField"
                        width: parent.width
                        hintText: qsTr("设置用户名")
                        maxLines: 1
                        inputFormatters: ["singleLine"]
                    }
                    BetterTextField {
                        id: registerPasswordField
                        objectName: "registerPasswordField"
                        width: parent.width
                        hintText: qsTr("设置密码")
                        passwordMode: true
                        onSubmitted: st.submitRegister()
                    }
                    FocusButton {
                        objectName: "registerButton"
                        width: parent.width
                        text: qsTr("完成注册")
                        onTap: st.submitRegister()
                    }
                }
            }
        }
    }

    // A dimmed text link that the keyboard reaches.
    component LinkLabel: Interact {
        property alias text: linkText.text
        focusable: true
        focusRingRadius: 4
        width: linkText.implicitWidth
        height: linkText.implicitHeight
        Label {
            id: linkText
            color: page.dimmed
            font.pixelSize: 14 * AppTheme.textScale
        }
    }
}
