import QtQuick
import Tarvo.Core
import Tarvo.Setting
// The sign-in page's help sheet: "忘记密码".
Column {
    id: root
    property int requestId: 0
    ChoiceRow {
        objectName: "forgotPasswordRow"
        width: root.width
        glyph: "\uf042" // password
        title: qsTr("忘记密码")
        onTap: UiBridge.reportEvent(root.requestId, "action", 0)
    }
}
