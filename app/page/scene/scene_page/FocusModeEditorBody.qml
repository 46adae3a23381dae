import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.ScenePage
// The focus-mode editor: a live preview card on which the icon, the name
// and the note are edited in place, the scene chips, the kind switch and
// the rows of durations, colour, theme and further properties (a theme's
// own mode shows who provides it instead).
Column {
    id: root
    property int requestId: 0
    property FocusModeEditorState sheetState
    readonly property FocusModeEditorState s: sheetState
    readonly property string family: s && s.fontFamily !== "" ? s.fontFamily : AppTheme.fontFamily
    width: parent ? parent.width : 0
    spacing: 16

    // The preview card.
    Rectangle {
        id: card
        objectName: "editorPreview"
        anchors.horizontalCenter: parent.horizontalCenter
        width: 300
        height: 300 / 1.7
        radius: 16
        color: root.s ? root.s.background : "white"
        border.width: 1
        border.color: ColorHelper.withAlpha(AppTheme.onSurface, 0.1)
        clip: true

        Interact {
            objectName: "emojiButton"
            x: 12
            y: 12
            width: 36
            height: 36
            focusable: true
            ToolTip.visible: hovered
            ToolTip.text: qsTr("设置图标")
            onTap: root.s.chooseEmoji()
            Rectangle {
                anchors.fill: parent
                radius: 8
                visible: root.s && root.s.emoji !== ""
                color: Qt.rgba(1, 1, 1, 0.5)
            }
            Text {
                anchors.centerIn: parent
                visible: root.s && root.s.emoji !== ""
                textFormat: Text.PlainText
                text: root.s ? root.s.emoji : ""
                font.pixelSize: 22
                color: "black"
            }
            MaterialIcon {
                anchors.centerIn: parent
                visible: root.s && root.s.emoji === ""
                glyph: root.s && root.s.pomodoro ? "\ue425" : "\ue422"
                size: 22
                color: root.s ? root.s.iconColor : AppTheme.accent
            }
        }
        Column {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 12
            spacing: 4
            Rectangle {
                width: parent.width
                height: nameInput.implicitHeight + 6
                color: "transparent"
                border.width: 1
                border.color: ColorHelper.withAlpha(root.s ? root.s.textColor : "black", 0.3)
                radius: 4
                TextInput {
                    id: nameInput
                    objectName: "nameField"
                    x: 4
                    width: parent.width - 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.s ? root.s.name : ""
                    font.family: root.family
                    font.pixelSize: 16 * AppTheme.textScale
                    color: root.s ? root.s.textColor : "black"
                    selectByMouse: true
                    clip: true
                    activeFocusOnTab: true
                    onTextEdited: root.s.name = text
                }
            }
            Rectangle {
                width: parent.width
                height: infoInput.implicitHeight + 6
                color: "transparent"
                border.width: 1
                border.color: ColorHelper.withAlpha(root.s ? root.s.textColor : "black", 0.3)
                radius: 4
                TextInput {
                    id: infoInput
                    objectName: "infoField"
                    x: 4
                    width: parent.width - 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.s ? root.s.info : ""
                    font.family: root.family
                    font.pixelSize: 10 * AppTheme.textScale
                    color: root.s ? root.s.textColor : "black"
                    opacity: 0.6
                    selectByMouse: true
                    clip: true
                    activeFocusOnTab: true
                    onTextEdited: root.s.info = text
                }
            }
        }
        Rectangle {
            visible: root.s && root.s.glowBar
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            width: 36
            height: 4
            radius: 2
            color: root.s ? root.s.modeColor : "transparent"
        }
    }

    // The scenes.
    Row {
        width: parent.width
        spacing: 8
        visible: root.s && root.s.scenes.length > 0
        MaterialIcon { anchors.verticalCenter: parent.verticalCenter; glyph: "\ue574"; size: 18; color: AppTheme.bodyTextColor; opacity: 0.6 }
        Flickable {
            width: parent.width - 26
            height: 32
            contentWidth: chips.width
            flickableDirection: Flickable.HorizontalFlick
            clip: true
            Row {
                id: chips
                spacing: 8
                height: 32
                Repeater {
                    model: root.s ? root.s.scenes : []
                    delegate: Interact {
                        required property var modelData
                        objectName: "sceneChip"
                        anchors.verticalCenter: parent.verticalCenter
                        width: chipRow.width + 20
                        height: 28
                        focusable: true
                        onTap: root.s.toggleScene(modelData.uuid)
                        Rectangle {
                            anchors.fill: parent
                            radius: 14
                            color: modelData.selected ? ColorHelper.withAlpha(AppTheme.accent, 0.15) : ColorHelper.withAlpha(AppTheme.onSurface, 0.05)
                        }
                        Row {
                            id: chipRow
                            anchors.centerIn: parent
                            spacing: 4
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                textFormat: Text.PlainText
                                text: modelData.name
                                font.family: AppTheme.fontFamily
                                font.pixelSize: 12 * AppTheme.textScale
                                color: AppTheme.bodyTextColor
                            }
                            MaterialIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                glyph: modelData.selected ? "\ue5cd" : "\ue145"
                                size: 14
                                color: AppTheme.bodyTextColor
                                opacity: 0.6
                            }
                        }
                    }
                }
            }
        }
    }

    // A theme's own mode.
    Row {
        objectName: "themeCard"
        visible: root.s && root.s.isThemeKind
        width: parent.width
        spacing: 8
        MaterialIcon { glyph: "\ue88e"; size: 18; color: Global.dynamicColor }
        Text {
            width: parent.width - 26
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: root.s ? root.s.themeCardText : ""
            font.family: AppTheme.fontFamily
            font.pixelSize: 13 * AppTheme.textScale
            color: Global.dynamicColor
        }
    }

    // Pomodoro and count-up.
    BetterSegmentedControl {
        objectName: "kindSwitch"
        visible: root.s && !root.s.isThemeKind
        anchors.horizontalCenter: parent.horizontalCenter
        options: [{ value: 0, text: qsTr("番茄计时") }, { value: 1, text: qsTr("正计时") }]
        value: root.s && root.s.pomodoro ? 0 : 1
        // The kind not chosen stays readable on the sheet, dark too.
        unselectedOpacity: AppTheme.dark ? 0.45 : 0.35
        onSelected: option => root.s.setKindIndex(option)
    }

    component EditorRow: Interact {
        id: row
        property string title
        property string value
        property color swatch: "transparent"
        property bool showSwatch: false
        width: root.width
        height: 48
        focusable: enabled
        Text {
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: row.title
            font.family: AppTheme.fontFamily
            font.pixelSize: 15 * AppTheme.textScale
            color: AppTheme.bodyTextColor
        }
        Text {
            visible: !row.showSwatch
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: row.value
            font.family: AppTheme.fontFamily
            font.pixelSize: 14 * AppTheme.textScale
            color: AppTheme.smallTextColor
        }
        Rectangle {
            visible: row.showSwatch
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            radius: 6
            color: row.swatch
        }
    }

    Rectangle {
        radius: 16
        color: AppTheme.cardColor
        visible: root.s && root.s.pomodoro
        width: parent.width
        height: durations.height
        Column {
            id: durations
            width: parent.width
            EditorRow {
                objectName: "workRow"
                title: qsTr("工作时长")
                value: root.s ? root.s.workMinutes + " " + qsTr("分钟").trim() : ""
                onTap: root.s.editField(0)
            }
            EditorRow {
                objectName: "restRow"
                title: qsTr("休息时长")
                value: root.s ? root.s.restMinutes + " " + qsTr("分钟").trim() : ""
                onTap: root.s.editField(1)
            }
            EditorRow {
                objectName: "repeatRow"
                title: qsTr("重复次数")
                // A whole number takes its counted form ("1 time").
                value: !root.s ? ""
                       : /^\d+$/.test(root.s.repeatText) ? qsTr("%n 次", "", parseInt(root.s.repeatText))
                       : root.s.repeatText + " " + qsTr("次")
                onTap: root.s.editField(2)
            }
        }
    }
    Rectangle {
        radius: 16
        color: AppTheme.cardColor
        visible: root.s && !root.s.isThemeKind
        width: parent.width
        height: looks.height
        Column {
            id: looks
            width: parent.width
            EditorRow {
                objectName: "colorRow"
                title: qsTr("主题色")
                showSwatch: true
                swatch: root.s ? root.s.modeColor : "transparent"
                onTap: root.s.chooseColor()
            }
            // Without a chooser the row names the theme and is not a button.
            Loader {
                width: parent.width
                sourceComponent: root.s && root.s.canChooseTheme ? themeButton : themeLabel
            }
            Component {
                id: themeButton
                EditorRow {
                    objectName: "themeRow"
                    title: qsTr("专注主题")
                    value: root.s ? root.s.focusThemeLabel : ""
                    onTap: root.s.chooseTheme()
                }
            }
            Component {
                id: themeLabel
                Item {
                    objectName: "themeRowLabel"
                    width: root.width
                    height: 48
                    Text {
                        x: 16
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("专注主题")
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 15 * AppTheme.textScale
                        color: AppTheme.bodyTextColor
                    }
                    Text {
                        anchors.right: parent.right
                        anchors.rightMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                        textFormat: Text.PlainText
                        text: root.s && root.s.focusThemeLabel !== "" ? root.s.focusThemeLabel : qsTr("默认")
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 14 * AppTheme.textScale
                        color: AppTheme.smallTextColor
                    }
                }
            }
        }
    }
    Rectangle {
        radius: 16
        color: AppTheme.cardColor
        visible: root.s && !root.s.isThemeKind
        width: parent.width
        height: 48
        EditorRow {
            objectName: "moreRow"
            title: qsTr("更多")
            value: ""
            onTap: root.s.editMore()
        }
    }
}
