import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.ScenePage
// Quick focus: the kind (pomodoro or count-up), and for a pomodoro the
// recent lengths and the hours-and-minutes wheel (steps of 5 minutes).
Item {
    id: root
    objectName: "quickFocusPanel"
    property ScenePageModel model
    property real topInset: 0

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.topInset + Math.max(24, (root.height - root.topInset - height) / 2 - 40)
        width: Math.min(root.width - 64, 420)
        spacing: 24

        BetterSegmentedControl {
            objectName: "quickFocusKind"
            anchors.horizontalCenter: parent.horizontalCenter
            options: [{ value: 0, text: qsTr("番茄计时") }, { value: 1, text: qsTr("正计时") }]
            value: root.model ? root.model.quickFocusType : 0
            // The selected kind in the accent colour, the other in the text
            // colour (readable in the dark theme too).
            selectedTextColor: Global.dynamicColor
            unselectedOpacity: AppTheme.dark ? 0.45 : 0.35
            onSelected: option => root.model.quickFocusType = option
        }

        Column {
            id: minutesArea
            width: parent.width
            spacing: 16
            opacity: root.model && root.model.quickFocusType === 0 ? 1 : 0
            enabled: opacity > 0.5
            Behavior on opacity { NumberAnimation { duration: 500 } }

            Flickable {
                objectName: "recentRow"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width, recentRow.width)
                height: 32
                contentWidth: recentRow.width
                flickableDirection: Flickable.HorizontalFlick
                clip: true
                opacity: root.model && root.model.recentQuickFocusList.length > 0 ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 500 } }
                Row {
                    id: recentRow
                    height: 32
                    spacing: 8
                    MaterialIcon { anchors.verticalCenter: parent.verticalCenter; glyph: "\ue889"; size: 18; color: AppTheme.bodyTextColor; opacity: 0.4 }
                    Rectangle { anchors.verticalCenter: parent.verticalCenter; width: 1; height: 16; color: ColorHelper.withAlpha(AppTheme.onSurface, 0.2) }
                    Repeater {
                        model: root.model ? root.model.recentQuickFocusList : []
                        delegate: Interact {
                            required property var modelData
                            objectName: "recentChip"
                            anchors.verticalCenter: parent.verticalCenter
                            width: chipText.implicitWidth + 20
                            height: 28
                            focusable: true
                            onTap: root.model.startRecentQuickFocus(modelData)
                            Rectangle { anchors.fill: parent; radius: 14; color: ColorHelper.withAlpha(AppTheme.cardColor, 0.8) }
                            Text {
                                id: chipText
                                anchors.centerIn: parent
                                text: modelData + " " + qsTr("分钟").trim()
                                font.family: AppTheme.fontFamily
                                font.pixelSize: 13 * AppTheme.textScale
                                color: AppTheme.bodyTextColor
                            }
                        }
                    }
                }
            }

            Row {
                objectName: "durationWheel"
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 8
                function update() { if (root.model) root.model.quickFocusMinute = hours.currentIndex * 60 + minutes.currentIndex * 5 }
                Tumbler {
                    id: hours
                    objectName: "hoursWheel"
                    model: 24
                    visibleItemCount: 3
                    width: 64
                    height: 132
                    currentIndex: 0
                    onCurrentIndexChanged: parent.update()
                    delegate: Text {
                        required property int modelData
                        required property int index
                        text: modelData
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 28 * AppTheme.textScale
                        color: AppTheme.bodyTextColor
                        opacity: 1.0 - Math.abs(Tumbler.displacement) / 2
                    }
                }
                Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr("小时"); font.pixelSize: 14 * AppTheme.textScale; color: AppTheme.smallTextColor }
                Tumbler {
                    id: minutes
                    objectName: "minutesWheel"
                    model: 12
                    visibleItemCount: 3
                    width: 64
                    height: 132
                    currentIndex: 8
                    onCurrentIndexChanged: parent.update()
                    delegate: Text {
                        required property int modelData
                        required property int index
                        text: modelData * 5
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 28 * AppTheme.textScale
                        color: AppTheme.bodyTextColor
                        opacity: 1.0 - Math.abs(Tumbler.displacement) / 2
                    }
                }
                Text { anchors.verticalCenter: parent.verticalCenter; text: qsTr("分钟").trim(); font.pixelSize: 14 * AppTheme.textScale; color: AppTheme.smallTextColor }
            }

            Text {
                objectName: "quickFocusCaption"
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("共专注 ") + (root.model ? root.model.quickFocusMinute : 0) + qsTr(" 分钟")
                font.family: AppTheme.fontFamily
                font.pixelSize: 14 * AppTheme.textScale
                color: AppTheme.smallTextColor
            }
        }
    }
}
