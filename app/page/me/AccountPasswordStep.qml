import QtQuick
import Tarvo.Widget
import Tarvo.Me
// The new password, twice, each with a show/hide toggle. "设置" in the
// title bar, or Enter in either field, sets it.
Column {
    id: root
    property int requestId: 0
    property AccountStep step
    spacing: 12
    BetterTextField {
        objectName: "newPasswordField"
        width: root.width
        autofocus: true
        passwordMode: true
        hintText: root.step ? root.step.hint : ""
        onTextChanged: if (root.step) root.step.text = text
        onSubmitted: root.step.submit()
    }
    BetterTextField {
        objectName: "confirmPasswordField"
        width: root.width
        passwordMode: true
        hintText: root.step ? root.step.secondHint : ""
        onTextChanged: if (root.step) root.step.secondText = text
        onSubmitted: root.step.submit()
    }
}
