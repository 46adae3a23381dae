import QtQuick
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Box
import Tarvo.Me
import Tarvo.Vorrin
import Tarvo.Scene
// One page of the scene pager: the countdown strip, the search card, the
// check-in card, the page's focus modes (or the empty state), the archived
// entry and the theme rows.
Flickable {
    id: root
    property ScenePageModel model
    property int page: 0
    property real topInset: 0
    readonly property var group: model && page < model.focusModeGroups.length ? model.focusModeGroups[page] : ({ normal: [], archive: [] })
    readonly property bool empty: group.normal.length === 0 && group.archive.length === 0

    objectName: "scenePageList_" + page
    contentWidth: width
    contentHeight: column.height + topInset + 96
    flickableDirection: Flickable.VerticalFlick
    boundsBehavior: Flickable.DragAndOvershootBounds
    clip: true

    Column {
        id: column
        x: 32
        y: root.topInset
        width: root.width - 64
        spacing: 0

        // 1. Countdowns.
        ListView {
            objectName: "countdownStrip"
            width: parent.width
            height: visible ? 48 : 0
            visible: root.model && root.model.countdownList.length > 0
            orientation: ListView.Horizontal
            spacing: 8
            clip: true
            boundsBehavior: Flickable.DragAndOvershootBounds
            model: root.model ? root.model.countdownList : []
            delegate: CountdownChip {
                required property var modelData
                countdown: modelData
                dayText: root.model.countdownDayText(modelData.endTime)
            }
        }
        Item { width: 1; height: root.model && root.model.countdownList.length > 0 ? 16 : 0 }

        // 2. Search.
        SearchCard {
            id: search
            width: parent.width
            shown: root.model ? root.model.isSearching : false
            bottomMargin: 16
            onSearchChanged: text => root.model.setSearchText(text)
            Connections {
                target: root.model
                function onSearchCleared() { search.clear() }
            }
        }

        // 3. The daily check-in.
        Loader {
            objectName: "checkInCardSlot"
            width: parent.width
            active: CheckInCardVisibility.shown
            visible: active
            height: active && item ? item.implicitHeight + 16 : 0
            sourceComponent: CheckInCard { }
        }

        // 5. The page's focus modes, or the empty state.
        FocusModeGrid {
            width: parent.width
            visible: !root.empty
            modes: root.group.normal
        }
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
                text: root.model ? root.model.emptyTextFor(root.page, root.model.searchText) : ""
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
            visible: root.empty && !!root.model && root.model.showsDefaultsButtonFor(root.page, root.model.searchText)
            width: defaultsRow.width + 32
            height: 36
            focusable: true
            onTap: root.model.loadDefaults()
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
            visible: root.group.archive.length > 0
            width: parent.width
            height: 52
            focusable: true
            onTap: root.model.openArchived(root.page)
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
                    visible: root.model && root.model.hasThemeChooser()
                    height: visible ? 52 : 0
                    glyph: "\ue871"
                    title: qsTr("我的专注主题")
                    onTap: root.model.chooseDefaultTheme()
                }
            }
        }
    }
}
