import QtQuick
import QtQuick.Controls
import Qt.labs.qmlmodels
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Box
import Tarvo.Schedule
import Tarvo.Home
// The schedule's countdown view: the countdowns still ahead, the switch row
// "显示历史倒数日", and below it, while the switch is open, the countdowns
// whose day has passed; one list whose cards exist only while in sight.
FocusScope {
    id: view
    objectName: "countdownView"
    property SchedulePageState pageState
    // Room kept free under the end of the list for the page's floating
    // button, so that the last cards and their buttons scroll clear of it.
    property real bottomRoom: 0
    readonly property CountdownViewState state: pageState ? pageState.countdown : null

    ListView {
        id: list
        objectName: "countdownList"
        anchors.fill: parent
        leftMargin: 16
        rightMargin: 16
        bottomMargin: Math.max(16, view.bottomRoom)
        boundsBehavior: Flickable.DragAndOvershootBounds
        clip: true
        focus: true
        // Cards are built for the rows in sight (and 400 px around) only.
        cacheBuffer: 400
        model: view.state ? view.state.rows : null
        ScrollBar.vertical: ScrollBar { }
        Keys.onUpPressed: flick(0, 800)
        Keys.onDownPressed: flick(0, -800)

        delegate: DelegateChooser {
            role: "uuid"
            DelegateChoice {
                roleValue: "countdown-show-done-switch" // CountdownViewState::kSwitchRow
                Item {
                    width: list.width - list.leftMargin - list.rightMargin
                    height: 60
                    Interact {
                        objectName: "countdownShowDoneSwitch"
                        y: 8
                        width: parent.width
                        height: 44
                        focusable: true
                        focusRingRadius: 16
                        onTap: view.state.toggleShowDone()
                        BetterCard {
                            width: parent.width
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
                }
            }
            DelegateChoice {
                Item {
                    id: row
                    required property var modelData
                    width: list.width - list.leftMargin - list.rightMargin
                    height: card.implicitHeight + 8
                    BoxItemWidget {
                        id: card
                        width: parent.width
                        boxData: row.modelData
                        showBorder: true
                        asyncContent: true
                    }
                }
            }
        }
    }
}
