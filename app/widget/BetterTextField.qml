import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
// The app's text input: a rounded box that lifts itself (card colour,
// shadow) while focused, with optional password masking and a show/hide
// toggle, an upper-case mode, input formatters, and item references
// ("<" uuid ">") drawn as chips that the caret steps over and one delete
// removes. `text` is the text with references written out.
Item {
    id: root
    property string text
    property string hintText
    // Masks the text when set (true/false); else the password state does.
    property var obscureText: undefined
    property string keyboardType: passwordMode ? "visiblePassword" : "text"
    property bool autofocus: false
    property color cursorColor: AppTheme.accent
    property var inputFormatters: []
    property bool decorated: true
    property bool enableSuggestions: true
    property bool autocorrect: true
    property real fontSize: 16
    property bool dense: false
    // 0: no limit.
    property int maxLines: 0
    property int minLines: 0
    // "done" submits on Enter; "newline" inserts a line break.
    property string textInputAction: "done"
    property bool upperCase: false
    property bool passwordMode: false
    // The show/hide button of a password field.
    property bool showObscureToggle: true

    readonly property bool focused: passwordMode ? passwordInput.activeFocus : textInput.activeFocus
    property bool obscured: false
    readonly property alias chipCount: references.chipCount

    signal submitted(string text)

    function forceInputFocus() {
        if (passwordMode)
            passwordInput.forceActiveFocus()
        else
            textInput.forceActiveFocus()
    }

    Component.onCompleted: {
        if (passwordMode)
            obscured = true
        if (autofocus)
            forceInputFocus()
    }

    readonly property real _lineHeight: Math.ceil(metrics.height)
    readonly property int _lines: passwordMode ? 1 : maxLines
    readonly property real _vPadding: dense ? 4 : 12
    implicitWidth: 200
    implicitHeight: passwordMode
        ? _lineHeight + 2 * _vPadding
        : Math.max(minLines > 0 ? minLines * _lineHeight : _lineHeight,
                   _lines > 0 ? Math.min(textInput.contentHeight, _lines * _lineHeight) : textInput.contentHeight)
          + 2 * _vPadding

    FontMetrics {
        id: metrics
        font: textInput.font
    }

    // The glow while focused, made at the first focus with effects on,
    // then kept.
    Loader {
        property bool used: false
        readonly property bool shown: AppTheme.effects && root.decorated && root.focused
        anchors.fill: box
        visible: shown
        active: used || shown
        asynchronous: true
        source: "SoftGlow.qml"
        onLoaded: {
            item.glowRadius = 4
            item.boxRadius = 12
            used = true
        }
    }
    Rectangle {
        id: box
        anchors.fill: parent
        radius: 12
        visible: root.decorated
        color: root.focused ? AppTheme.cardColor : ColorHelper.blend(AppTheme.cardColor, AppTheme.scaffoldBackground, 0.4)
        border.width: 1
        border.color: ColorHelper.withAlpha(AppTheme.onSurface, root.focused ? 0 : 0.1)
        Behavior on color { ColorAnimation { duration: 300; easing.type: Easing.Bezier; easing.bezierCurve: AppTheme.standardCurve } }
        Behavior on border.color { ColorAnimation { duration: 300; easing.type: Easing.Bezier; easing.bezierCurve: AppTheme.standardCurve } }
    }

    Label {
        id: hint
        x: flick.x
        y: root._vPadding
        visible: root.text.length === 0
        text: root.hintText
        color: ColorHelper.withAlpha(AppTheme.onSurface, 0.4)
        font.pixelSize: root.fontSize * AppTheme.textScale
        font.letterSpacing: 0.5
        elide: Text.ElideRight
        width: flick.width
    }

    Flickable {
        id: flick
        visible: !root.passwordMode
        x: root.dense ? 4 : 16
        y: root._vPadding
        width: root.width - x - (root.dense ? 4 : 16)
        height: root.height - 2 * root._vPadding
        contentWidth: width
        contentHeight: textInput.contentHeight
        clip: true
        interactive: contentHeight > height
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds

        TextEdit {
            id: textInput
            width: flick.width
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            color: AppTheme.bodyTextColor
            selectionColor: ColorHelper.withAlpha(AppTheme.accent, 0.3)
            selectedTextColor: AppTheme.bodyTextColor
            font.family: AppTheme.fontFamily
            font.pixelSize: root.fontSize * AppTheme.textScale
            selectByMouse: true
            activeFocusOnTab: true
            persistentSelection: false
            inputMethodHints: BetterTextFieldHelper.inputHints(root.keyboardType)
                              | (root.enableSuggestions ? 0 : Qt.ImhNoPredictiveText)
            cursorDelegate: Rectangle {
                width: 2
                color: root.cursorColor
                visible: textInput.activeFocus && textInput.cursorVisible
            }
            onCursorRectangleChanged: {
                if (cursorRectangle.y < flick.contentY)
                    flick.contentY = cursorRectangle.y
                else if (cursorRectangle.y + cursorRectangle.height > flick.contentY + flick.height)
                    flick.contentY = cursorRectangle.y + cursorRectangle.height - flick.height
            }
            Keys.onPressed: event => {
                if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                        && (root.textInputAction !== "newline" || root._lines === 1)) {
                    event.accepted = true
                    root.submitted(root.text)
                } else if ((event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab) && root._lines === 1) {
                    // A one-line field hands the focus on (within its route)
                    // instead of taking a tab.
                    event.accepted = true
                    FocusChain.move(textInput, event.key === Qt.Key_Tab)
                }
            }
            onTextChanged: Qt.callLater(root._sync)
        }
        MouseArea {
            anchors.fill: textInput
            enabled: references.chipCount > 0
            acceptedButtons: Qt.LeftButton
            propagateComposedEvents: true
            onPressed: mouse => {
                const position = textInput.positionAt(mouse.x, mouse.y)
                for (const p of [position - 1, position]) {
                    if (!references.isObjectAt(p))
                        continue
                    const from = textInput.positionToRectangle(p), to = textInput.positionToRectangle(p + 1)
                    if (mouse.x >= from.x && (to.y !== from.y || mouse.x <= to.x) && references.activate(p)) {
                        mouse.accepted = true
                        return
                    }
                }
                mouse.accepted = false
            }
        }
    }

    ReferenceTextDocument {
        id: references
        document: textInput.textDocument
        mode: ReferenceTextDocument.Edit
        chipWidth: 144
        font: textInput.font
        color: textInput.color
        accent: AppTheme.accent
        onTextChanged: if (root.text !== text) root.text = text
    }

    TextField {
        id: passwordInput
        visible: root.passwordMode
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        width: root.width - x - (eye.visible ? eye.width + 8 : 0) - 12
        padding: 0
        background: null
        color: AppTheme.bodyTextColor
        font.family: AppTheme.fontFamily
        font.pixelSize: root.fontSize * AppTheme.textScale
        echoMode: (root.obscureText === undefined ? root.obscured : root.obscureText) ? TextInput.Password : TextInput.Normal
        passwordCharacter: "•"
        inputMethodHints: BetterTextFieldHelper.inputHints(root.keyboardType)
        selectByMouse: true
        text: root.passwordMode ? root.text : ""
        onTextEdited: {
            let value = BetterTextFieldHelper.applyFormatters(text, root.inputFormatters)
            if (root.upperCase)
                value = value.toUpperCase()
            if (value !== text)
                text = value
            root.text = value
        }
        onAccepted: root.submitted(root.text)
        Keys.onTabPressed: event => { event.accepted = FocusChain.move(passwordInput, true) }
        Keys.onBacktabPressed: event => { event.accepted = FocusChain.move(passwordInput, false) }
    }
    Interact {
        id: eye
        visible: root.passwordMode && root.showObscureToggle
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: 20
        height: 20
        onTap: root.obscured = !root.obscured
        MaterialIcon {
            glyph: root.obscured ? "\ue8f4" : "\ue8f5"
            size: 20
            color: ColorHelper.withAlpha(AppTheme.onSurface, 0.4)
        }
    }

    // Outside changes of `text` reach the document.
    onTextChanged: {
        if (!passwordMode && references.text !== text) {
            references.text = text
            textInput.cursorPosition = textInput.length
        }
    }

    // After an edit: references become chips, then formatters and upper case.
    function _sync() {
        if (passwordMode)
            return
        const position = references.normalize(textInput.cursorPosition)
        if (position !== textInput.cursorPosition)
            textInput.cursorPosition = position
        let value = BetterTextFieldHelper.applyFormatters(references.text, root.inputFormatters)
        if (root.upperCase)
            value = value.toUpperCase()
        if (value !== references.text) {
            const textPosition = references.textPosition(textInput.cursorPosition)
            references.text = value
            textInput.cursorPosition = Math.min(references.documentPosition(textPosition), textInput.length)
        }
        if (root.text !== references.text)
            root.text = references.text
    }
}
