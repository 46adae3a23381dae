import QtQuick
import Tarvo.Widget
import Tarvo.Route
import Tarvo.FocusPage
// The running focus: today's date, the focus mode's name, the timeline with
// the length of each entry (and its note) and a button to write a note.
Rectangle {
    id: root
    property color focusColor: "#2196F3"
    signal record()

    implicitHeight: 222
    radius: 12
    color: AppTheme.cardColor

    InstantStateCardState { id: card }

    Item {
        anchors.fill: parent
        anchors.margins: 16

        // Left column: the date, and at the bottom the focus mode's name.
        Item {
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.right: right.left
            anchors.rightMargin: 12
            Text {
                text: card.dateText
                font.family: AppTheme.songFontFamily
                font.pixelSize: 12 * AppTheme.textScale
                color: AppTheme.smallTextColor
            }
            Column {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                spacing: 6
                Rectangle { width: 16; height: 4; radius: 2; color: root.focusColor }
                Text {
                    width: parent.width
                    text: card.name
                    font.family: AppTheme.songFontFamily
                    font.pixelSize: 20 * AppTheme.textScale
                    color: AppTheme.bodyTextColor
                    elide: Text.ElideRight
                }
            }
        }

        // Right column: the timeline and the note button.
        Item {
            id: right
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: 144

            ListView {
                id: list
                objectName: "timeline"
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: footer.top
                anchors.bottomMargin: 6
                clip: true
                spacing: 6
                model: card.entries
                delegate: Column {
                    required property var modelData
                    width: list.width
                    spacing: 2
                    Item {
                        width: parent.width
                        height: 18
                        Text {
                            text: modelData.label
                            font.pixelSize: 13 * AppTheme.textScale
                            color: AppTheme.bodyTextColor
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        MaterialIcon {
                            visible: modelData.isFinish
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            glyph: "\ue5ca"
                            size: 16
                            color: root.focusColor
                        }
                        Text {
                            visible: !modelData.isFinish
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: modelData.duration
                            font.family: AppTheme.songFontFamily
                            font.pixelSize: 13 * AppTheme.textScale
                            color: AppTheme.smallTextColor
                        }
                    }
                    FocusDottedLine { visible: modelData.thought !== ""; width: parent.width }
                    Text {
                        visible: modelData.thought !== ""
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: modelData.thought
                        font.pixelSize: 11 * AppTheme.textScale
                        color: AppTheme.smallTextColor
                    }
                }
            }

            Column {
                id: footer
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                spacing: 6
                FocusDottedLine { width: parent.width }
                Interact {
                    objectName: "recordButton"
                    width: parent.width
                    height: 30
                    useScale: true
                    onTap: root.record()
                    Rectangle {
                        anchors.fill: parent
                        radius: 8
                        color: Qt.rgba(root.focusColor.r, root.focusColor.g, root.focusColor.b, 0.1)
                        Row {
                            anchors.centerIn: parent
                            spacing: 4
                            MaterialIcon { glyph: "\ue3c9"; size: 14; color: root.focusColor; anchors.verticalCenter: parent.verticalCenter }
                            Text {
                                text: qsTr("记录")
                                color: root.focusColor
                                font.pixelSize: 13 * AppTheme.textScale
                                anchors.verticalCenter: parent.verticalCenter
                            }
                        }
                    }
                }
            }
        }
    }
}
