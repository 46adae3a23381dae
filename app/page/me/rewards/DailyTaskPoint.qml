import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.PageStructure
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Me

// A point on the daily progress bar: a check mark in an amber frame once
// task `pointIndex` + 1 of the daily group is done, else a gift. A tap (or
// Enter) shows that task's rewards in a tooltip above it over a dimmed screen.
FocusScope {
    id: root
    property int pointIndex: 0
    property bool done: false
    property QtObject pageState: null

    width: 28
    height: 28
    activeFocusOnTab: visible
    Accessible.role: Accessible.Button
    Accessible.name: qsTr("查看奖励")
    Keys.onReturnPressed: tip.open()
    Keys.onSpacePressed: tip.open()

    Interact {
        anchors.fill: parent
        implicitWidth: 0 // sized by its parent
        implicitHeight: 0
        onTap: tip.open()
        Rectangle {
            anchors.fill: parent
            radius: 8
            color: AppTheme.cardColor
            border.width: root.done || root.activeFocus ? 2 : 1
            border.color: root.done ? "#FFC107" : ColorHelper.withAlpha(AppTheme.onSurface, root.activeFocus ? 0.6 : 0.1)
            MaterialIcon {
                visible: root.done
                anchors.centerIn: parent
                glyph: "\ue5ca"
                size: 16
                color: "#FFC107"
            }
            Image {
                visible: !root.done
                anchors.centerIn: parent
                width: 16
                height: 16
                source: RewardAssets.url("image/icon/gift.svg")
                sourceSize.width: 32
                sourceSize.height: 32
            }
        }
    }

    Popup {
        id: tip
        objectName: "rewardTip"
        modal: true
        dim: true
        focus: true
        padding: 8
        x: (root.width - width) / 2
        y: -height - 8
        Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.3) }
        background: Rectangle {
            radius: 12
            color: AppTheme.cardColor
            border.width: 1
            border.color: ColorHelper.withAlpha(AppTheme.onSurface, 0.08)
        }
        contentItem: Row {
            spacing: 6
            Repeater {
                model: tip.visible && root.pageState ? root.pageState.dailyPointRewards(root.pointIndex) : []
                delegate: Item {
                    required property var modelData
                    width: 40
                    height: 40
                    ItemWidget {
                        anchors.fill: parent
                        itemId: parent.modelData.id
                        amount: parent.modelData.amount
                        showAmount: true
                        imageMargin: 6
                        fontSize: 9
                        tappable: false
                    }
                    CheckOverlay {
                        anchors.fill: parent
                        visible: root.done
                    }
                }
            }
        }
    }
}
