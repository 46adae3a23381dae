import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Box
import Tarvo.Schedule
import Tarvo.Home
// The schedule's countdown view: the countdowns still ahead, the switch row
// "显示历史倒数日", and below it, while the switch is open, the countdowns
// whose day has passed.
FocusScope {
    id: view
    objectName: "countdownView"
    property SchedulePageState pageState
    readonly property CountdownViewState state: pageState ? pageState.countdown : null

    component CountdownRow: Item {
        id: row
        required property var modelData
        width: column.width
        height: card.implicitHeight + 8
        BoxItemWidget {
            id: card
            width: parent.width
            boxData: row.modelData
            showBorder: true
        }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: column.implicitHeight + 16
        boundsBehavior: Flickable.DragAndOvershootBounds
        clip: true
        ScrollBar.vertical: ScrollBar { }
        Column {
            id: column
            x: 16
            width: flick.width - 32
            Repeater {
                objectName: "countdownShowList"
                model: view.state ? view.state.showList : []
                delegate: CountdownRow { }
            }
            Item { width: 1; height: 8 }
            Interact {
                objectName: "countdownShowDoneSwitch"
                width: parent.width
                height: 44
                focusable: true
                focusRingRadius: 16
                onTap: view.state.toggleShowDone()
                BetterCard {
                    width: column.width
                    height: 44
                    opacity: 0.6
                    Row {
                        x: 16
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        MaterialIcon { glyph: "\ue889"; size: 18; color: AppTheme.onSurface; anchors.verticalCenter: parent.verticalCenter }
                        Text {
                            text: qsTr("显示历史倒数日")
                            color: AppTheme.onSurface
                            font.pixelSize: 14 * AppTheme.textScale
                            font.family: AppTheme.fontFamily
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                    MaterialIcon {
                        anchors.right: parent.right
                        anchors.rightMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: "\ue5cf"
                        size: 18
                        color: AppTheme.onSurface
                        rotation: view.state && view.state.showDone ? 0 : -90
                        Behavior on rotation { NumberAnimation { duration: 300 } }
                    }
                }
            }
            Item { width: 1; height: 8 }
            Repeater {
                objectName: "countdownHideList"
                model: view.state && view.state.showDone ? view.state.hideList : []
                delegate: CountdownRow { }
            }
        }
    }
}
