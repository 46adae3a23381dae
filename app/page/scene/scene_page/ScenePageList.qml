import QtQuick
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Box
import Tarvo.Me
import Tarvo.Vorrin
import Tarvo.ScenePage
import Tarvo.FocusTogether
import Tarvo.Setting
import Tarvo.Schedule
// One page of the scene pager: the countdown strip, the search card, the
// check-in card, the page's focus modes (or the empty state), the archived
// entry and the theme rows. The focus modes are the cells of the page's own
// grid, so only the cards in view are built; the sections above and below
// are its header and footer. Columns: two square ones with the two-column
// setting, otherwise as many as tiles of at most 250 fit (ceil(width / 266)),
// each tile 120 high, 16 apart.
GridView {
    id: root
    property ScenePageModel pageModel
    property int page: 0
    property real topInset: 0
    // The page's first frame has been shown: the rows past the window and
    // the sections below the fold are built from then on.
    property bool settled: true
    readonly property var group: pageModel ? pageModel.groupModel(page) : null
    readonly property bool empty: !group || (group.count === 0 && group.archivedCount === 0)
    readonly property real innerWidth: width - 64
    readonly property bool twoColumns: Global.settings.map.revision >= 0 && Global.settings.get("scenePageUseTwoColumnLayout") === "true"
    readonly property int columnCount: twoColumns ? 2 : Math.max(1, Math.ceil(innerWidth / 266))
    readonly property real tileWidth: (innerWidth - (columnCount - 1) * 16) / columnCount

    objectName: "scenePageList_" + page
    leftMargin: 32
    rightMargin: 16
    cellWidth: tileWidth + 16
    cellHeight: (twoColumns ? tileWidth : 120) + 16
    boundsBehavior: Flickable.DragAndOvershootBounds
    clip: true
    // Rows past the window, kept built for scrolling (the views' usual 320
    // pixels), once the first frame has been shown.
    cacheBuffer: settled ? 320 : 0
    model: root.group
    // No row is the view's current one: the current row takes the keyboard
    // within the view, from the search field in its header, each time the
    // rows change (the cards are reached by Tab).
    currentIndex: -1

    // A section of the header that appears after the page is shown (the
    // check-in card, another device's focus, countdowns, the search card)
    // makes the header grow upwards, past the top of the view, under the
    // page's title. A page that rests at its top stays at its top: whether
    // it does is settled when the person's own scrolling ends, not on each
    // change of contentY (the view moves contentY itself while the header
    // grows, by less than the growth).
    property bool restsAtTop: true
    onMovementStarted: restsAtTop = false
    onMovementEnded: restsAtTop = contentY - originY <= 1
    function keepAtTop() {
        if (restsAtTop)
            contentY = originY
    }
    onOriginYChanged: keepAtTop()
    Connections {
        target: root.headerItem
        function onHeightChanged() { Qt.callLater(root.keepAtTop) }
    }
    // The search opened: the page goes to its top, where its card opens,
    // and stays there while the card grows.
    Connections {
        target: root.pageModel
        function onIsSearchingChanged() {
            if (!root.pageModel.isSearching)
                return
            root.cancelFlick()
            root.restsAtTop = true
            root.keepAtTop()
        }
    }

    // Gives the cells their cards, a few a turn between frames, the cells
    // in sight first.
    RowPacer {
        id: cardPacer
        view: root
        budgetMs: 8
    }

    // A cell made for the page's first frame gets its card at once; cells
    // made later (rows a search, a refresh or a scroll brought) get theirs
    // from the pacer, so that rows coming together never hold the window
    // while their cards are built. Until then the cell shows the card's
    // plain tile.
    delegate: Item {
        id: cell
        required property var modelData
        property bool made: false
        width: root.cellWidth
        height: root.cellHeight
        Component.onCompleted: {
            if (root.settled)
                cardPacer.ask(cell)
            else
                made = true
        }
        Rectangle {
            visible: !cell.made
            width: root.tileWidth
            height: root.cellHeight - 16
            radius: 16
            color: AppTheme.cardColor
        }
        Loader {
            active: cell.made
            sourceComponent: FocusModeCard {
                objectName: "focusModeCell"
                width: root.tileWidth
                height: root.cellHeight - 16
                boxData: cell.modelData
            }
        }
    }

    header: Column {
        id: column
        width: root.innerWidth
        topPadding: root.topInset
        bottomPadding: 0
        spacing: 0

        // 1. Countdowns, built while there are any.
        Loader {
            width: parent.width
            active: !!root.pageModel && root.pageModel.countdownList.length > 0
            visible: active
            height: active ? 48 : 0
            sourceComponent: ListView {
                objectName: "countdownStrip"
                orientation: ListView.Horizontal
                spacing: 8
                clip: true
                boundsBehavior: Flickable.DragAndOvershootBounds
                model: root.pageModel ? root.pageModel.countdownList : []
                delegate: CountdownChip {
                    required property var modelData
                    countdown: modelData
                    dayText: root.pageModel.countdownDayText(modelData.endTime)
                }
            }
        }
        Item { width: 1; height: root.pageModel && root.pageModel.countdownList.length > 0 ? 16 : 0 }

        // 2. Search.
        SearchCard {
            id: search
            width: parent.width
            shown: root.pageModel ? root.pageModel.isSearching : false
            bottomMargin: 16
            onSearchChanged: text => root.pageModel.setSearchText(text)
            Connections {
                target: root.pageModel
                function onSearchCleared() { search.clear() }
            }
        }

        // 3. The daily check-in. This card and the next load by URL: their
        // files, and the types they use, are loaded only when they show.
        Loader {
            objectName: "checkInCardSlot"
            width: parent.width
            active: CheckInCardVisibility.shown
            visible: active
            height: active && item ? item.implicitHeight + 16 : 0
            source: "qrc:/qt/qml/Tarvo/Me/CheckInCard.qml"
        }

        // 4. The running focus of another device of the account.
        Loader {
            id: syncedStatusSlot
            objectName: "syncedFocusStatusSlot"
            width: parent.width
            active: focusStatus.present
            visible: active
            height: active && item ? item.implicitHeight + 16 : 0
            function open() { if (active && source == "") setSource("SyncedFocusStatusCard.qml", { status: focusStatus }) }
            onActiveChanged: open()
            Component.onCompleted: open()
            Binding { target: syncedStatusSlot.item; property: "status"; value: focusStatus; when: syncedStatusSlot.item !== null }
        }
        SyncedFocusStatus { id: focusStatus }
    }

    // The sections under the grid. A page whose grid reaches past the
    // window builds them in the frames after the page's first has been shown
    // (they start below the fold); a short page builds them with the grid.
    readonly property bool footerBelowFold: !!group && topInset + Math.ceil(group.count / columnCount) * cellHeight >= height
    footer: Loader {
        objectName: "footerSlot"
        width: root.innerWidth
        active: !root.footerBelowFold || root.settled || item !== null
        asynchronous: root.footerBelowFold
        sourceComponent: footerSections
    }
    Component {
        id: footerSections
        Column {
            width: root.innerWidth
            spacing: 0
            Column {
                objectName: "emptyState"
                visible: root.empty
                width: parent.width
                topPadding: 32
                spacing: 8
                opacity: 0.2
                MaterialIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    glyph: "\ue156"
                    size: 64
                    color: AppTheme.bodyTextColor
                }
                Text {
                    objectName: "emptyText"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: root.pageModel ? root.pageModel.emptyTextFor(root.page, root.pageModel.searchText) : ""
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 14 * AppTheme.textScale
                    color: AppTheme.bodyTextColor
                }
            }
            Item { width: 1; height: 8; visible: defaultsButton.visible }
            Interact {
                id: defaultsButton
                objectName: "loadDefaultsButton"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: root.empty && !!root.pageModel && root.pageModel.showsDefaultsButtonFor(root.page, root.pageModel.searchText)
                width: defaultsRow.width + 32
                height: 36
                focusable: true
                onTap: root.pageModel.loadDefaults()
                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: ColorHelper.withAlpha(AppTheme.cardColor, 0.6)
                    border.width: 1
                    border.color: ColorHelper.withAlpha(AppTheme.onSurface, 0.05)
                }
                Row {
                    id: defaultsRow
                    anchors.centerIn: parent
                    spacing: 6
                    opacity: 0.6
                    MaterialIcon { anchors.verticalCenter: parent.verticalCenter; glyph: "\ue8b3"; size: 16; color: AppTheme.bodyTextColor }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("加载默认专注模式（推荐）")
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 13 * AppTheme.textScale
                        color: AppTheme.bodyTextColor
                    }
                }
            }

            // 6. The archived modes.
            Item { width: 1; height: 24; visible: archived.visible }
            Interact {
                id: archived
                objectName: "archivedEntry"
                visible: !!root.group && root.group.archivedCount > 0
                width: parent.width
                height: 52
                focusable: true
                onTap: root.pageModel.openArchived(root.page)
                Rectangle {
                    radius: 16
                    color: AppTheme.cardColor
                    anchors.fill: parent
                    Row {
                        x: 16
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 12
                        opacity: 0.6
                        MaterialIcon { anchors.verticalCenter: parent.verticalCenter; glyph: BetterIcons.archive; size: 20; color: AppTheme.bodyTextColor }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("已归档专注模式")
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 15 * AppTheme.textScale
                            color: AppTheme.bodyTextColor
                        }
                    }
                }
            }

            // 7. The theme market and the user's themes.
            Item { width: 1; height: 48 }
            Rectangle {
                radius: 16
                color: AppTheme.cardColor
                width: parent.width
                height: themeRows.height
                Column {
                    id: themeRows
                    width: parent.width
                    SceneSettingsRow {
                        objectName: "marketRow"
                        glyph: "\uea12"
                        title: qsTr("专注主题集市")
                        beta: true
                        onTap: RouteManager.push("/vorrin/center")
                    }
                    SceneSettingsRow {
                        objectName: "myThemesRow"
                        visible: root.pageModel && root.pageModel.hasThemeChooser()
                        height: visible ? 52 : 0
                        glyph: "\ue871"
                        title: qsTr("我的专注主题")
                        onTap: root.pageModel.chooseDefaultTheme()
                    }
                }
            }
            // 8. On the first page: focus together.
            Item { width: 1; height: 24; visible: root.page === 0 }
            Loader {
                objectName: "focusTogetherCardSlot"
                width: parent.width
                active: root.page === 0
                visible: active
                sourceComponent: FocusTogetherHomeCard { }
            }
            // 9. On the first page: the system notices, as the online
            // configuration gives them (shown untranslated, not tappable).
            Repeater {
                model: root.page === 0 ? Global.systemNoticeList : []
                delegate: Item {
                    id: notice
                    objectName: "systemNoticeCard"
                    required property var modelData
                    readonly property string iconGlyph: root.pageModel ? root.pageModel.noticeIconGlyph(modelData.icon) : ""
                    width: parent.width
                    height: noticeColumn.height + 32 + 12
                    Rectangle {
                        y: 12
                        width: parent.width
                        height: parent.height - 12
                        radius: 16
                        color: AppTheme.cardColor
                    }
                    Column {
                        id: noticeColumn
                        x: 16
                        y: 12 + 16
                        width: parent.width - 32
                        spacing: 6
                        Row {
                            spacing: 4
                            opacity: 0.4
                            MaterialIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                visible: notice.iconGlyph !== ""
                                glyph: notice.iconGlyph
                                size: 12
                                color: AppTheme.bodyTextColor
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                textFormat: Text.PlainText
                                text: notice.modelData.title || ""
                                font.pixelSize: 12 * AppTheme.textScale
                                color: AppTheme.bodyTextColor
                            }
                        }
                        Text {
                            width: parent.width
                            textFormat: Text.PlainText
                            text: notice.modelData.content || ""
                            wrapMode: Text.Wrap
                            opacity: 0.8
                            font.pixelSize: 14 * AppTheme.textScale
                            color: AppTheme.bodyTextColor
                        }
                        Text {
                            width: parent.width
                            horizontalAlignment: Text.AlignRight
                            textFormat: Text.PlainText
                            text: notice.modelData.time || ""
                            opacity: 0.2
                            font.pixelSize: 10 * AppTheme.textScale
                            color: AppTheme.bodyTextColor
                        }
                    }
                }
            }
            // 10. On the first page: the community links, one card each in a
            // row that scrolls sideways.
            Item { width: 1; height: 12; visible: communityLinks.visible }
            Flickable {
                id: communityLinks
                objectName: "communityLinks"
                readonly property var links: root.page === 0 ? SettingPageActions.socialGroup() : []
                // The cards' icons are decoded once the row has come into
                // the view, and kept from then on: the first picture Qt
                // Quick reads from a file loads every image-format plug-in
                // of the system and the SVG library (over a megabyte), and
                // nothing above the row needs them. The row must rest in the
                // view a moment: while the page starts, it is laid out near
                // the top and moves down as the sections above it fill in.
                readonly property bool inView: root.settled && visible && !!root.footerItem
                                               && root.footerItem.y + y < root.contentY + root.height
                property bool iconsShown: false
                Timer {
                    interval: 400
                    running: communityLinks.inView && !communityLinks.iconsShown
                    onTriggered: communityLinks.iconsShown = true
                }
                visible: links.length > 0
                width: parent.width
                height: visible ? 56 : 0
                contentWidth: linkRow.width
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.DragOverBounds
                clip: true
                Row {
                    id: linkRow
                    spacing: 12
                    Repeater {
                        model: communityLinks.links
                        delegate: Interact {
                            id: link
                            objectName: "communityLinkCard"
                            required property var modelData
                            focusable: true
                            width: linkContent.width + 24
                            height: 56
                            focusRingRadius: 16
                            onTap: if (link.modelData.link) Qt.openUrlExternally(link.modelData.link)
                            Rectangle {
                                anchors.fill: parent
                                radius: 16
                                color: Qt.rgba(link.modelData.color.r, link.modelData.color.g, link.modelData.color.b, 0.1)
                            }
                            Row {
                                id: linkContent
                                x: 12
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 8
                                Image {
                                    objectName: "communityLinkIcon"
                                    anchors.verticalCenter: parent.verticalCenter
                                    source: communityLinks.iconsShown ? SettingPageActions.assetUrl(link.modelData.icon) : ""
                                    sourceSize: Qt.size(24, 24)
                                    asynchronous: true
                                    width: 24
                                    height: 24
                                }
                                Column {
                                    anchors.verticalCenter: parent.verticalCenter
                                    Text {
                                        textFormat: Text.PlainText
                                        text: link.modelData.title
                                        lineHeight: 1
                                        font.pixelSize: 12 * AppTheme.textScale
                                        color: link.modelData.color
                                    }
                                    Text {
                                        visible: text !== ""
                                        textFormat: Text.PlainText
                                        text: link.modelData.subtitle
                                        font.pixelSize: 10 * AppTheme.textScale
                                        color: link.modelData.color
                                        opacity: 0.6
                                    }
                                }
                            }
                        }
                    }
                }
            }
            Item { width: 1; height: 96 }
        }
    }
}
