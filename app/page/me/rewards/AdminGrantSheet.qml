import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.PageStructure
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Me

// The body of the "发放物品" sheet: user id, item id and count, and "发放".
// Enter in the last field grants too.
Column {
    id: root
    property QtObject panel: null
    spacing: 8

    function grant() {
        if (panel)
            panel.grant(userField.text, itemField.text, countField.text)
    }

    BetterTextField {
        id: userField
        objectName: "userField"
        width: parent.width
        hintText: qsTr("用户ID")
        keyboardType: "number"
        autofocus: true
        onSubmitted: itemField.forceInputFocus()
    }
    BetterTextField {
        id: itemField
        objectName: "itemField"
        width: parent.width
        hintText: qsTr("物品ID")
        keyboardType: "number"
        onSubmitted: countField.forceInputFocus()
    }
    BetterTextField {
        id: countField
        objectName: "countField"
        width: parent.width
        hintText: qsTr("数量")
        keyboardType: "number"
        onSubmitted: root.grant()
    }
    Item { width: 1; height: 8 }
    Button {
        objectName: "grantButton"
        anchors.right: parent.right
        text: qsTr("发放")
        highlighted: true
        onClicked: root.grant()
        Keys.onReturnPressed: root.grant()
    }
}
