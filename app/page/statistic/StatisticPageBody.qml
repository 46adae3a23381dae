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
    // The cards' heights when last shown, kept while the body is rebuilt.
    property var cardHeights: ({})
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
                    // At the page's top the top stays in view when the cards
                    // grow or shrink (their figures arrive after the page
                    // shows): the list keeps its rows in place, which pushed
                    // the top of the page up under the title bar.
                    // (The list moves the header when it lays out; the view
                    // is put back at the top then, unless it was scrolled since.
                    // A list that holds rows moves the header before the
                    // header tells its new height: the view was at the top
                    // then if it stood at the header's former place.)
                    property real keepTopAt: NaN
                    property real laidOutAt: 0
                    Component.onCompleted: laidOutAt = y
                    onHeightChanged: keepTopAt = list.contentY <= y - list.topMargin + 1 ? list.contentY : NaN
                    onYChanged: {
                        const atTop = list.contentY === keepTopAt || list.contentY <= laidOutAt - list.topMargin + 1
                        laidOutAt = y
                        keepTopAt = NaN
                        if (atTop)
                            list.contentY = y - list.topMargin
                    }
                    readonly property bool ready: checkInSlot.status === Loader.Ready
                                                  && todaySlot.status === Loader.Ready
                                                  && distributionSlot.status === Loader.Ready
                                                  && rangeSlot.status === Loader.Ready
                                                  && heatSlot.status === Loader.Ready
                                                  && totalSlot.status === Loader.Ready
                                                  && recordSlot.status === Loader.Ready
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
                    // the other, so showing the page draws its title, its
                    // header and the cards' outlines at once and never holds
                    // the window for the lot. Each outline has the height
                    // its card had when last shown (a first guess before).
                    StatisticCardSlot {
                        id: checkInSlot
                        width: parent.width
                        expectedHeight: root.cardHeights.checkIn || 344
                        onHeightKnown: h => root.cardHeights.checkIn = h
                        sourceComponent: Component { CheckInDataCard {} }
                    }
                    StatisticCardSlot {
                        id: todaySlot
                        width: parent.width
                        expectedHeight: root.cardHeights.today || 220
                        onHeightKnown: h => root.cardHeights.today = h
                        sourceComponent: Component { TodayFocusDataCard { cardState: todayState } }
                    }
                    StatisticCardSlot {
                        id: distributionSlot
                        width: parent.width
                        expectedHeight: root.cardHeights.distribution || 330
                        onHeightKnown: h => root.cardHeights.distribution = h
                        sourceComponent: Component { RangeActionDistributionCard { cardState: distributionState } }
                    }
                    StatisticCardSlot {
                        id: rangeSlot
                        width: parent.width
                        expectedHeight: root.cardHeights.range || 234
                        onHeightKnown: h => root.cardHeights.range = h
                        sourceComponent: Component { RangeFocusTimeCard { cardState: rangeState } }
                    }
                    StatisticCardSlot {
                        id: heatSlot
                        width: parent.width
                        expectedHeight: root.cardHeights.heat || 340
                        onHeightKnown: h => root.cardHeights.heat = h
                        sourceComponent: Component { HeatMapCard { cardState: heatState } }
                    }
                    StatisticCardSlot {
                        id: totalSlot
                        width: parent.width
                        expectedHeight: root.cardHeights.total || 150
                        onHeightKnown: h => root.cardHeights.total = h
                        sourceComponent: Component { TotalFocusDataCard { cardState: totalState } }
                    }
                    // The record list's head (with its search field) lies
                    // below the cards: built after them, as they are.
                    Loader {
                        id: recordSlot
                        width: parent.width
                        asynchronous: true
                        visible: list.cardsReady
                        sourceComponent: Component { AllRecordHeader { cardState: recordState; bottomPadding: 8 } }
                    }
                }
                // The height of the last record card made: the rows hold it
                // until their own card is made.
                property real recordCardEstimate: 96
                // The rows of a range step make their cards between frames:
                // from the step until a moment after its rows came.
                property bool pacedRecordCards: false
                Connections {
                    target: recordState
                    function onChoiceChanged() {
                        list.pacedRecordCards = true
                        pacedRecordCardsEnd.stop()
                    }
                    function onComputed() {
                        if (list.pacedRecordCards)
                            pacedRecordCardsEnd.restart()
                    }
                }
                Timer {
                    id: pacedRecordCardsEnd
                    interval: 1000
                    onTriggered: list.pacedRecordCards = false
                }
                delegate: AllRecordRow {
                    x: 24
                    width: list.width - 48
                    // Rows of records the page no longer asks for stay
                    // hidden until the current ones come.
                    visible: !recordState.waiting
                    cardState: recordState
                    pacedCard: list.pacedRecordCards
                    cardEstimate: list.recordCardEstimate
                    onCardHeightKnown: h => list.recordCardEstimate = h
                }
                // Room under the last row for the floating add button (32 of
                // margin, 54 of button, 16 clear), so whatever ends the page
                // can be scrolled clear of it.
                footer: Item { width: 1; height: 32 + 54 + 16 }
            }
        }
    }

    // What scrolls beneath the title bar, blurred where the renderer has
    // effects; without them the bar is the plain background, opaque (a
    // veil with nothing blurred behind it shows the content through it). At the top of the
    // list only the list's empty top margin lies beneath the bar, so the
    // blur is made when the list is first scrolled, not when the page opens.
    // The blur waits for content to stay beneath the bar a moment: while
    // the cards are built, the header grows an instant before the list
    // moves its content to follow, and for that instant the content seems
    // scrolled; the blur's shaders, made then, held the page's opening for
    // hundreds of ms.
    readonly property bool scrolledBeneath: body.status === Loader.Ready && !!body.item && body.item.scrolledBeneath
    property bool blurShown: false
    onScrolledBeneathChanged: {
        if (scrolledBeneath) {
            blurDelay.restart()
        } else {
            blurDelay.stop()
            blurShown = false
        }
    }
    Timer {
        id: blurDelay
        interval: 150
        onTriggered: root.blurShown = root.scrolledBeneath
    }
    Loader {
        objectName: "statisticTitleBlur"
        width: root.width
        height: 64
        active: AppTheme.effects && root.blurShown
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
