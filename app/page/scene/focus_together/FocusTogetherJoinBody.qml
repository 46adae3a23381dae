import QtQuick
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.FocusTogether
// The join sheet's field: the code, in capitals.
Column {
    id: root
    property FocusTogetherJoinState sheetState
    property int requestId: 0
    BetterTextField {
        objectName: "joinCode"
        width: root.width
        hintText: qsTr("请输入邀请码（长度为6）")
        upperCase: true
        autofocus: true
        text: root.sheetState ? root.sheetState.code : ""
        onTextChanged: if (root.sheetState) root.sheetState.code = text
        onSubmitted: UiBridge.reportEvent(root.requestId, "right2")
    }
}
