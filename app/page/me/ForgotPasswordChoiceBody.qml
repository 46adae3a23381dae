import QtQuick
import Tarvo.Core
import Tarvo.Setting
// How to prove the account: "短信验证" or "邮箱验证".
Column {
    id: root
    property int requestId: 0
    spacing: 0
    ChoiceRow {
        objectName: "viaPhoneRow"
        width: root.width
        glyph: "\ue625" // sms
        title: qsTr("短信验证")
        onTap: UiBridge.reportEvent(root.requestId, "action", 0)
    }
    ChoiceRow {
        objectName: "viaEmailRow"
        width: root.width
        glyph: "\ue0be" // email
        title: qsTr("邮箱验证")
        onTap: UiBridge.reportEvent(root.requestId, "action", 1)
    }
}
