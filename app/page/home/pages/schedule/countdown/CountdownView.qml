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
        // The height of a row whose card is not made yet: that of the last
        // card made.
        property real rowEstimate: 96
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
            // A countdown's row is a light slot holding its place until its
            // card, made on the loader between frames, takes it: the rows
            // that come together (the first lists, the past ones opened)
            // never build their cards in one frame.
            DelegateChoice {
                Item {
                    id: row
                    objectName: "countdownRow"
                    required property var modelData
                    readonly property Item card: cardLoader.item
                    width: list.width - list.leftMargin - list.rightMargin
                    height: (card ? card.implicitHeight : list.rowEstimate) + 8
                    Loader {
                        id: cardLoader
                        width: parent.width
                        asynchronous: true
                        // Made whole on the loader with its row.
                        sourceComponent: BoxItemWidget {
                            boxData: row.modelData
                            showBorder: true
                            asyncContent: false
                            onImplicitHeightChanged: if (implicitHeight > 0) list.rowEstimate = implicitHeight
                        }
                    }
                    // A row let go of while its card is being made stops the making.
                    Component.onDestruction: cardLoader.active = false
                }
            }
        }
    }
}
