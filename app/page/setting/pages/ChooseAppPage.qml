import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.PageStructure
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Setting
// The choose-app page ("/chooseApp"): the installed apps with a switch
// each, searchable; "完成" closes it with the chosen package names.
PageStructure {
    id: page
    objectName: "chooseAppPage"
    title: qsTr("选择应用")
    backButtonType: BackButtonType.Done
    onBack: apps.back()

    ChooseAppModel {
        id: apps
        initialSelection: page.routeArguments && page.routeArguments.selection ? page.routeArguments.selection : ""
        Component.onCompleted: loadApps()
    }

    Column {
        width: parent.width
        spacing: 16
        BetterCard {
            width: parent.width
            height: search.height + 16
            radius: 16
            BetterTextField {
                id: search
                x: 8
                y: 8
                width: parent.width - 16
                hintText: qsTr("搜索")
                onTextChanged: apps.searchChanged(text)
            }
        }
        BusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: apps.loading
            running: visible
        }
        Repeater {
            model: apps.loading ? [] : apps.shownApps
            delegate: BetterCard {
                id: card
                required property var modelData
                width: parent.width
                height: 64
                radius: 16
                Image {
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: 32
                    height: 32
                    sourceSize: Qt.size(64, 64)
                    source: card.modelData.icon
                    asynchronous: true
                }
                Column {
                    x: 64
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 64 - 72
                    Label {
                        width: parent.width
                        text: card.modelData.name
                        elide: Text.ElideRight
                        font.pixelSize: 16 * AppTheme.textScale
                        color: AppTheme.bodyTextColor
                    }
                    Label {
                        width: parent.width
                        text: card.modelData.packageName
                        elide: Text.ElideRight
                        opacity: 0.6
                        font.pixelSize: 12 * AppTheme.textScale
                        color: AppTheme.bodyTextColor
                    }
                }
                BetterSwitch {
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    value: apps.selection.length >= 0 && apps.isChosen(card.modelData.packageName)
                    onToggled: newValue => apps.setChosen(card.modelData.packageName, newValue)
                }
            }
        }
    }
}
