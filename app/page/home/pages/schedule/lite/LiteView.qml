import QtQuick
import QtQuick.Controls
import Qt.labs.qmlmodels
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Box
import Tarvo.Schedule
import Tarvo.Home
// The schedule's lite view: the card area (month calendar, four quadrants,
// a placeholder) that the user can hide, the bar with "显示卡片" and the
// repeat switch, and the endless list of days from today, headed by the
// overdue and in-progress todos. Everything lives in the page state.
FocusScope {
    id: view
    objectName: "liteView"
    property SchedulePageState pageState
    // Room kept free under the end of the list for the page's floating
    // button, so that the last cards and their buttons scroll clear of it.
    property real bottomRoom: 0
    readonly property LiteViewState lite: pageState ? pageState.lite : null
    readonly property var cards: [
        { name: qsTr("日历"), color: "#2196F3", icon: "\ue935" },
        { name: qsTr("四象限"), color: "#4CAF50", icon: "\ue9b0" },
        { name: qsTr("敬请期待"), color: "#FFC107", icon: "\ue0f0" }
    ]

    Item {
        id: cardArea
        objectName: "liteCardArea"
        width: parent.width
        height: view.lite && view.lite.cardShow ? 220 : 0
        clip: true
        Behavior on height { NumberAnimation { duration: 300; easing.type: Easing.OutCubic } }

        SwipeView {
            id: swiper
            objectName: "liteCardSwiper"
            width: parent.width
            height: 220
            clip: true
            currentIndex: view.pageState ? Math.max(0, Math.min(2, view.pageState.liteViewCardIndex)) : 0
            onCurrentIndexChanged: {
                if (!view.pageState || view.pageState.liteViewCardIndex === currentIndex)
                    return
                view.pageState.liteViewCardIndex = currentIndex
                view.lite.storeCardIndex(currentIndex)
            }
            // The calendar and quadrant cards are made the first time they
            // come into sight (the swiper on them, or dragged towards them),
            // between frames: the view opens with the card it shows alone.
            LiteCardPage {
                LiteMonthCard { lite: view.lite }
            }
            LiteCardPage {
                ViewCardFourQuadrant { pageState: view.pageState }
            }
            Item {
                BetterCard {
                    objectName: "litePlaceholderCard"
                    x: 6; width: parent.width - 12; height: parent.height - 28
                    showBorder: true
                    borderInside: true
                    Column {
                        anchors.centerIn: parent
                        spacing: 8
                        Rectangle {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 48; height: 48; radius: 12
                            color: "#FFC107"
                            MaterialIcon { anchors.centerIn: parent; glyph: "\ue0f0"; size: 28; color: "white" }
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: qsTr("敬请期待")
                            font.pixelSize: 16 * AppTheme.textScale
                            font.bold: true
                            font.family: AppTheme.fontFamily
                            color: AppTheme.onSurface
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: qsTr("之后将陆续添加更多实用卡片")
                            font.pixelSize: 12 * AppTheme.textScale
                            font.family: AppTheme.fontFamily
                            opacity: 0.6
                            color: AppTheme.onSurface
                        }
                    }
                }
            }
        }

        // The indicator: the hide chip, then one chip per card.
        Row {
            objectName: "liteCardIndicator"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 220 - 24
            spacing: 6
            Interact {
                objectName: "liteHideCards"
                width: 28; height: 20
                focusable: true
                focusRingRadius: 10
                ToolTip.visible: hovered
                ToolTip.text: qsTr("隐藏卡片")
                onTap: view.lite.cardShow = false
                Rectangle {
                    anchors.fill: parent
                    radius: 16
                    color: ColorHelper.withAlpha(AppTheme.onSurface, 0.1)
                    MaterialIcon { anchors.centerIn: parent; glyph: "\ue8f5"; size: 12; color: ColorHelper.withAlpha(AppTheme.onSurface, 0.3) }
                }
            }
            Repeater {
                model: view.cards
                Interact {
                    id: chip
                    required property var modelData
                    required property int index
                    readonly property bool current: swiper.currentIndex === index
                    objectName: "liteCardChip" + index
                    width: chipRow.implicitWidth + 16
                    height: 20
                    focusable: true
                    focusRingRadius: 10
                    ToolTip.visible: hovered && !current
                    ToolTip.text: modelData.name
                    onTap: swiper.setCurrentIndex(index)
                    Behavior on width { NumberAnimation { duration: 300 } }
                    Rectangle {
                        anchors.fill: parent
                        radius: 16
                        color: chip.current ? chip.modelData.color : ColorHelper.withAlpha(AppTheme.onSurface, 0.1)
                        Behavior on color { ColorAnimation { duration: 300 } }
                    }
                    Row {
                        id: chipRow
                        anchors.centerIn: parent
                        spacing: 4
                        MaterialIcon {
                            glyph: chip.modelData.icon
                            size: 12
                            color: chip.current ? "white" : ColorHelper.withAlpha(AppTheme.onSurface, 0.3)
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            visible: chip.current
                            text: chip.modelData.name
                            color: "white"
                            font.pixelSize: 10 * AppTheme.textScale
                            font.family: AppTheme.fontFamily
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
            }
        }
    }

    // The bar: "显示卡片" while the cards are hidden, the repeat switch.
    Item {
        id: bar
        anchors.top: cardArea.bottom
        width: parent.width
        height: 28
        Interact {
            objectName: "liteShowCards"
            x: 4
            anchors.verticalCenter: parent.verticalCenter
            width: showRow.implicitWidth + 8; height: 24
            enabled: view.lite && !view.lite.cardShow
            focusable: enabled
            useOpacity: false
            opacity: enabled ? 0.4 : 0
            Behavior on opacity { NumberAnimation { duration: 300 } }
            onTap: view.lite.cardShow = true
            Row {
                id: showRow
                anchors.centerIn: parent
                spacing: 4
                MaterialIcon { glyph: "\ue8f4"; size: 14; color: AppTheme.onSurface; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    text: qsTr("显示卡片")
                    font.pixelSize: 12 * AppTheme.textScale
                    font.family: AppTheme.fontFamily
                    color: AppTheme.onSurface
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
        Interact {
            objectName: "liteRepeatSwitch"
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            width: 24; height: 24
            focusable: true
            focusRingRadius: 12
            useOpacity: false
            ToolTip.visible: hovered
            ToolTip.text: view.lite && view.lite.showRepeat ? qsTr("隐藏循环事项") : qsTr("显示循环事项")
            onTap: view.lite.toggleRepeat()
            MaterialIcon {
                anchors.centerIn: parent
                glyph: BetterIcons.repeat
                size: 14
                color: AppTheme.onSurface
                opacity: view.lite && view.lite.showRepeat ? 0.4 : 0.1
                Behavior on opacity { NumberAnimation { duration: 300 } }
            }
        }
    }

    // The faint line behind the day dots.
    Rectangle {
        x: 5
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: 2
        color: ColorHelper.withAlpha(AppTheme.onSurface, 0.06)
    }

    // One row per line: the section heads and their todos, then each day's
    // head and items. Only the rows in sight (and 400 px around) exist, and
    // rows leaving the view are reused for the rows coming in, so a day's
    // cards are built as they scroll in rather than all at once.
    ListView {
        id: dayList
        objectName: "liteDayList"
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        focus: true
        boundsBehavior: Flickable.DragAndOvershootBounds
        cacheBuffer: 400
        bottomMargin: view.bottomRoom
        reuseItems: true
        model: view.lite ? view.lite.rows : null
        opacity: view.lite && view.lite.repeatToggleBusy ? 0.3 : 1
        Behavior on opacity { NumberAnimation { duration: 100 } }
        ScrollBar.vertical: ScrollBar { }
        Keys.onUpPressed: flick(0, 800)
        Keys.onDownPressed: flick(0, -800)

        // Keeps 3 days loaded beyond the last one on screen. A hidden list
        // lays out no rows (it would find none on screen and take the last
        // day for the last one shown): it tops up when shown again.
        function topUp() {
            if (!view.lite || !visible || height <= 0)
                return
            const last = indexAt(20, contentY + height - 1)
            // No row found where the rows reach below the view: they are not
            // laid out yet (rows just changed). Taking the last day for the
            // last one shown would load day after day; the layout's new
            // content height asks again.
            if (last < 0 && contentHeight > contentY - originY + height)
                return
            view.lite.days.ensureLoaded(view.lite.rows.dayOfRow(last < 0 ? count - 1 : last) + 3)
        }
        // Whether the list rests at its top. Rows that arrive above the
        // first one shown then (the sections, a day filled in while the
        // page opens) keep the list at its top, where today is, rather than
        // push today out of sight above.
        property bool restingAtTop: true
        onContentYChanged: {
            restingAtTop = atYBeginning
            Qt.callLater(topUp)
        }
        function keepTop() {
            if (!atYBeginning)
                positionViewAtBeginning()
        }
        Connections {
            target: view.lite ? view.lite.days : null
            function onPageArrived() { Qt.callLater(dayList.topUp) }
        }
        Connections {
            target: dayList.model
            function onRowsInserted() {
                if (dayList.restingAtTop && !dayList.moving)
                    Qt.callLater(dayList.keepTop)
            }
        }
        onHeightChanged: Qt.callLater(topUp)
        onContentHeightChanged: Qt.callLater(topUp)
        onVisibleChanged: Qt.callLater(topUp)
        onCountChanged: Qt.callLater(topUp)
        Component.onCompleted: Qt.callLater(topUp)

        delegate: DelegateChooser {
            role: "kind"
            DelegateChoice {
                roleValue: "overdue"
                LiteSectionHeader {
                    objectName: "liteOverdueHeader"
                    width: dayList.width
                    title: qsTr("过期")
                    accent: "#F44336"
                    filled: true
                    Interact {
                        objectName: "litePostpone"
                        width: postponeText.implicitWidth + 16; height: 22
                        focusable: true
                        focusRingRadius: 11
                        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                        onTap: view.lite.askPostpone()
                        Rectangle { anchors.fill: parent; radius: 11; color: ColorHelper.withAlpha("#F44336", 0.1) }
                        Text {
                            id: postponeText
                            anchors.centerIn: parent
                            text: qsTr("顺延")
                            color: "#F44336"
                            font.pixelSize: 12 * AppTheme.textScale
                            font.family: AppTheme.fontFamily
                        }
                    }
                }
            }
            DelegateChoice {
                roleValue: "inProgress"
                LiteSectionHeader {
                    objectName: "liteInProgressHeader"
                    width: dayList.width
                    title: qsTr("进行中")
                    accent: "grey"
                    filled: false
                    dimmed: true
                }
            }
            DelegateChoice {
                roleValue: "day"
                Item {
                    id: dayHead
                    objectName: "liteDayHeader"
                    required property string day
                    required property string title
                    required property bool isToday
                    required property bool isBold
                    required property bool hasUndone
                    width: dayList.width
                    height: 36
                    Rectangle {
                        objectName: "liteDayDot"
                        x: 0
                        anchors.verticalCenter: parent.verticalCenter
                        width: 12; height: 12; radius: 6
                        border.width: 2
                        readonly property color grey: Qt.tint(AppTheme.cardColor, ColorHelper.withAlpha(AppTheme.onSurface, 0.1))
                        border.color: dayHead.isToday ? Global.dynamicColor : grey
                        color: dayHead.hasUndone ? (dayHead.isToday ? Global.dynamicColor : grey) : AppTheme.cardColor
                        Behavior on color { ColorAnimation { duration: 300 } }
                    }
                    Interact {
                        x: 20
                        anchors.verticalCenter: parent.verticalCenter
                        width: dayTitle.implicitWidth + 8; height: 28
                        focusable: true
                        ToolTip.visible: hovered
                        ToolTip.text: qsTr("新建待办")
                        onTap: view.lite.addTodoOn(dayHead.day)
                        Text {
                            id: dayTitle
                            anchors.verticalCenter: parent.verticalCenter
                            text: dayHead.title
                            font.pixelSize: 14 * AppTheme.textScale
                            font.family: AppTheme.fontFamily
                            font.bold: dayHead.isBold
                            color: dayHead.isToday ? Global.dynamicColor : AppTheme.onSurface
                            opacity: dayHead.isToday ? 1 : 0.4
                        }
                    }
                }
            }
            // An item's row starts as a shell of a card's usual height; its
            // card is made between frames (a piece per frame), so the rows
            // that come into sight together never hold the window.
            DelegateChoice {
                roleValue: "item"
                Item {
                    id: itemShell
                    objectName: "liteItemShell"
                    required property var itemData
                    x: 20; width: dayList.width - 20
                    height: rowLoader.item ? rowLoader.item.implicitHeight : 60
                    Loader {
                        id: rowLoader
                        width: parent.width
                        asynchronous: true
                        sourceComponent: ScheduleSwipeDeleteRow {
                            boxData: itemShell.itemData
                            options: ({ ignoreOnlyDate: true })
                            rowState: view.lite
                        }
                    }
                }
            }
        }
    }
}
