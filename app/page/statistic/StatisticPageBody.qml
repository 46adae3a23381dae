import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Statistic
// The statistics page: the title bar with its refresh button over a list of
// the scene chooser, the seven cards and the records. While the page is not
// current the body is empty, so every card starts afresh when it is shown.
FocusScope {
    id: root
    property StatisticPageModel model
    // Asks the page to reload (the refresh button).
    signal refreshRequested()

    Loader {
        id: body
        objectName: "statisticBody"
        anchors.fill: parent
        active: !!root.model && root.model.isVisible
        sourceComponent: Item {
            // Content lies beneath the title bar (the blur is shown).
            readonly property bool scrolledBeneath: list.contentY > list.originY - list.topMargin + 1
            TodayCardState { id: todayState; records: root.model.records }
            DistributionCardState { id: distributionState; records: root.model.records }
            RangeFocusTimeCardState { id: rangeState; records: root.model.records }
            HeatMapCardState { id: heatState; records: root.model.records }
            TotalCardState { id: totalState; records: root.model.records }
            AllRecordCardState { id: recordState; records: root.model.records }

            ListView {
                id: list
                objectName: "statisticList"
                anchors.fill: parent
                clip: true
                topMargin: 64
                cacheBuffer: 10
                boundsBehavior: Flickable.DragAndOvershootBounds
                // The record rows come once the cards above them stand, so
                // no row is built in their place only to be pushed away.
                readonly property bool cardsReady: !!headerItem && headerItem.ready
                model: cardsReady ? recordState.model : null
                keyNavigationEnabled: false
                // No row is current: a current row would take the keyboard
                // from the search field each time the search shows results.
                // (A view makes its first row current when it gets a model.)
                currentIndex: -1
                onModelChanged: currentIndex = -1
                // When every row goes (a range step or a search that keeps
                // no row), no row is left to hold the view's place: the
                // record header keeps its place in the view instead.
                property real headerInView: NaN
                Connections {
                    target: list.cardsReady ? recordState.model : null
                    function onRowsAboutToBeRemoved(parent, first, last) {
                        if (first === 0 && last === list.count - 1 && list.headerItem)
                            list.headerInView = list.headerItem.y - list.contentY
                    }
                    function onRowsInserted() {
                        if (isNaN(list.headerInView) || !list.headerItem)
                            return
                        list.forceLayout()
                        list.contentY = list.headerItem.y - list.headerInView
                        list.headerInView = NaN
                    }
                    function onRowsRemoved() {
                        // Nothing comes after: the view settles at its end.
                        if (list.count === 0)
                            list.headerInView = NaN
                    }
                }
                ScrollBar.vertical: ScrollBar {}
                header: Column {
                    x: 24
                    width: list.width - 48
                    spacing: 24
                    readonly property bool ready: checkInSlot.status === Loader.Ready
                                                  && todaySlot.status === Loader.Ready
                                                  && distributionSlot.status === Loader.Ready
                                                  && rangeSlot.status === Loader.Ready
                                                  && heatSlot.status === Loader.Ready
                                                  && totalSlot.status === Loader.Ready
                    Item {
                        width: parent.width
                        height: 28
                        Interact {
                            id: sceneChooser
                            objectName: "sceneChooser"
                            focusable: true
                            anchors.verticalCenter: parent.verticalCenter
                            width: sceneRow.implicitWidth
                            height: 28
                            onTap: root.model.showSceneMenu(sceneChooser)
                            readonly property color tint: root.model.hasScene && root.model.sceneColor.valid
                                                          ? root.model.sceneColor : AppTheme.accent
                            Row {
                                id: sceneRow
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 2
                                Text {
                                    objectName: "sceneChooserLabel"
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: root.model.sceneName
                                    font.pixelSize: 14 * AppTheme.textScale
                                    font.bold: true
                                    color: sceneChooser.tint
                                }
                                MaterialIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    glyph: "\ue5cf"
                                    size: 18
                                    color: sceneChooser.tint
                                }
                            }
                        }
                        Interact {
                            objectName: "helpLink"
                            focusable: true
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            width: helpText.implicitWidth
                            height: 24
                            onTap: root.model.showHelp()
                            Text {
                                id: helpText
                                anchors.verticalCenter: parent.verticalCenter
                                text: qsTr("遇到问题？")
                                font.pixelSize: 12 * AppTheme.textScale
                                color: AppTheme.bodyTextColor
                                opacity: 0.3
                            }
                        }
                    }
                    // The cards are built over the next frames, one after
                    // the other, so showing the page draws its title and
                    // header at once and never holds the window for the lot.
                    Loader {
                        id: checkInSlot
                        width: parent.width
                        asynchronous: true
                        sourceComponent: Component { CheckInDataCard {} }
                    }
                    Loader {
                        id: todaySlot
                        width: parent.width
                        asynchronous: true
                        sourceComponent: Component { TodayFocusDataCard { cardState: todayState } }
                    }
                    Loader {
                        id: distributionSlot
                        width: parent.width
                        asynchronous: true
                        sourceComponent: Component { RangeActionDistributionCard { cardState: distributionState } }
                    }
                    Loader {
                        id: rangeSlot
                        width: parent.width
                        asynchronous: true
                        sourceComponent: Component { RangeFocusTimeCard { cardState: rangeState } }
                    }
                    Loader {
                        id: heatSlot
                        width: parent.width
                        asynchronous: true
                        sourceComponent: Component { HeatMapCard { cardState: heatState } }
                    }
                    Loader {
                        id: totalSlot
                        width: parent.width
                        asynchronous: true
                        sourceComponent: Component { TotalFocusDataCard { cardState: totalState } }
                    }
                    AllRecordHeader {
                        width: parent.width
                        visible: list.cardsReady
                        cardState: recordState
                        bottomPadding: 8
                    }
                }
                delegate: AllRecordRow {
                    x: 24
                    width: list.width - 48
                    cardState: recordState
                }
                footer: Item { width: 1; height: 72 }
            }
        }
    }

    // What scrolls beneath the title bar, blurred where the renderer has
    // effects; without them the bar is the plain background, opaque (a
    // veil with nothing blurred behind it shows the content through it). At the top of the
    // list only the list's empty top margin lies beneath the bar, so the
    // blur is made when the list is first scrolled, not when the page opens.
    Loader {
        objectName: "statisticTitleBlur"
        width: root.width
        height: 64
        active: AppTheme.effects && body.status === Loader.Ready && !!body.item && body.item.scrolledBeneath
        visible: active
        sourceComponent: Component { StatisticTitleBlur { backdrop: body } }
    }
    Rectangle {
        objectName: "statisticTitleBar"
        width: parent.width
        height: 64
        color: Qt.rgba(AppTheme.scaffoldBackground.r, AppTheme.scaffoldBackground.g, AppTheme.scaffoldBackground.b,
                       AppTheme.effects ? 0.7 : 1)
        Text {
            x: 24
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("统计")
            font.pixelSize: 18 * AppTheme.textScale
            font.bold: true
            color: AppTheme.bodyTextColor
        }
        Interact {
            objectName: "statisticRefresh"
            focusable: true
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            width: 32
            height: 32
            onTap: root.refreshRequested()
            ToolTip.visible: hovered
            ToolTip.delay: 500
            ToolTip.text: qsTr("刷新")
            MaterialIcon { anchors.centerIn: parent; glyph: "\ue5d5"; size: 22 }
        }
    }
}
