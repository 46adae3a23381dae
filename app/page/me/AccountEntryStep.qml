import QtQuick
import Tarvo.Widget
import Tarvo.Me
// The entry step of an account flow: a phone number (digits only) or an
// e-mail address, and the button that asks for the code. Enter does what
// the button does.
Column {
    id: root
    property int requestId: 0
    property AccountStep step
    spacing: 16
    BetterTextField {
        objectName: "entryField"
        width: root.width
        autofocus: true
        hintText: root.step ? root.step.hint : ""
        text: root.step ? root.step.text : ""
        keyboardType: root.step && root.step.phone ? "phone" : "email"
        inputFormatters: root.step && root.step.phone ? ["digitsOnly"] : ["singleLine"]
        maxLines: 1
        onTextChanged: if (root.step) root.step.text = text
        onSubmitted: root.step.submit()
    }
    FocusButton {
        objectName: "entryButton"
        width: root.width
        text: root.step ? root.step.buttonText : ""
        color: "#FFC107"
        textColor: "#212121"
        onTap: root.step.submit()
    }
}
