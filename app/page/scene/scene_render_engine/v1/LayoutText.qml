import QtQuick

// The text of a layout item; its node sets the text, style and width.
Text {
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
}
