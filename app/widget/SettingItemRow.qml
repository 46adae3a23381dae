import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
// One row of a settings form (see SettingItem and SettingRowState).
Item {
    id: row
    property SettingItem item
    // The item's name reaches its row, so the row can be found by it.
    objectName: item ? item.objectName : ""
    property bool isSubtree: false
    property bool isLast: false
    readonly property alias state: rowState
    readonly property bool enabledRow: item ? item.isEnabled : true

    implicitHeight: item && item.widget ? custom.height : body.height
    opacity: enabledRow ? 1 : 0.4
    activeFocusOnTab: enabledRow && !custom.active && rowState.actionable
    Accessible.role: Accessible.Button
    Accessible.name: item ? item.title : ""
    Keys.onReturnPressed: rowState.tap()
    Keys.onEnterPressed: rowState.tap()
    Keys.onSpacePressed: rowState.tap()
    // The keyboard focus shows as the hover layer.
    onActiveFocusChanged: rowState.setHoverColorOpacity(activeFocus ? 0.08 : 0)

    SettingRowState {
        id: rowState
        item: row.item
    }

    // A row given as a whole widget: no tap, hover or press.
    Loader {
        id: custom
        width: parent.width
        active: !!(row.item && row.item.widget)
        sourceComponent: row.item ? row.item.widget : null
    }

    MouseArea {
        id: area
        anchors.fill: body
        visible: !custom.active
        enabled: row.enabledRow
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        cursorShape: Qt.PointingHandCursor
        onEntered: rowState.setHoverColorOpacity(0.05)
        onExited: rowState.setHoverColorOpacity(0)
        onPressed: rowState.setHoverColorOpacity(0.1)
        onReleased: rowState.setHoverColorOpacity(containsMouse ? 0.05 : 0)
        onCanceled: rowState.setHoverColorOpacity(0)
        onClicked: mouse => mouse.button === Qt.RightButton ? rowState.anotherTap() : rowState.tap()
        onPressAndHold: rowState.anotherTap()
    }

    Column {
        id: body
        width: parent.width
        visible: !custom.active

        Item {
            id: main
            width: parent.width
            readonly property real sideMargin: row.isSubtree ? 0 : 16
            readonly property real topMargin: row.isSubtree ? 12 : 16
            readonly property real bottomMargin: row.item && row.item.hasBottomWidget ? 8 : (row.isSubtree ? 12 : 16)
            height: topMargin + Math.max(titleBlock.height, trailing.height, leading.height) + bottomMargin

            Item {
                id: leading
                x: main.sideMargin
                anchors.verticalCenter: titleBlock.verticalCenter
                width: leftLoader.active ? leftLoader.width : AppTheme.iconSize
                height: leftLoader.active ? leftLoader.height : AppTheme.iconSize
                Loader {
                    id: leftLoader
                    active: !!(row.item && row.item.leftWidget)
                    sourceComponent: row.item ? row.item.leftWidget : null
                }
                MaterialIcon {
                    visible: !leftLoader.active
                    glyph: row.item ? row.item.icon : ""
                    size: AppTheme.iconSize
                    color: row.item && row.item.iconColor.a > 0 ? row.item.iconColor : AppTheme.iconColor
                }
            }

            Column {
                id: titleBlock
                x: leading.x + leading.width + 16
                y: main.topMargin
                width: trailing.x - x - 8
                Loader {
                    active: !!(row.item && row.item.titleWidget)
                    sourceComponent: row.item ? row.item.titleWidget : null
                    width: parent.width
                }
                Label {
                    visible: !(row.item && row.item.titleWidget)
                    width: parent.width
                    textFormat: Text.PlainText
                    text: row.item ? row.item.title : ""
                    wrapMode: Text.Wrap
                    font.pixelSize: 16 * AppTheme.textScale
                    font.weight: Font.Medium
                    color: row.item && row.item.titleColor.a > 0 ? row.item.titleColor : AppTheme.bodyTextColor
                }
                Loader {
                    active: !!(row.item && row.item.subtitleWidget)
                    sourceComponent: row.item ? row.item.subtitleWidget : null
                    width: parent.width
                }
                Label {
                    visible: !!(row.item && row.item.subtitle !== "" && !row.item.subtitleWidget)
                    width: parent.width
                    textFormat: Text.PlainText
                    text: row.item ? row.item.subtitle : ""
                    wrapMode: Text.Wrap
                    opacity: 0.6
                    font.pixelSize: 12 * AppTheme.textScale
                    color: row.item && row.item.titleColor.a > 0 ? row.item.titleColor : AppTheme.bodyTextColor
                }
            }

            Row {
                id: trailing
                anchors.right: parent.right
                anchors.rightMargin: main.sideMargin
                anchors.verticalCenter: titleBlock.verticalCenter
                spacing: 8
                readonly property string type: row.item ? row.item.contentType : ""
                readonly property bool custom: !!(row.item && row.item.rightWidget)

                Loader {
                    active: trailing.custom
                    anchors.verticalCenter: parent.verticalCenter
                    sourceComponent: row.item ? row.item.rightWidget : null
                    Material.foreground: ColorHelper.withAlpha(AppTheme.onSurface, 0.6)
                }
                BetterSwitch {
                    visible: !trailing.custom && trailing.type === "switch"
                    anchors.verticalCenter: parent.verticalCenter
                    value: rowState.switchOn
                    interactive: row.enabledRow
                    onToggled: rowState.toggleSwitch(true)
                }
                Interact {
                    visible: !trailing.custom && trailing.type === "image"
                    anchors.verticalCenter: parent.verticalCenter
                    width: clearLabel.implicitWidth + 24
                    height: clearLabel.implicitHeight + 8
                    onTap: rowState.imagePicked(undefined)
                    Rectangle {
                        anchors.fill: parent
                        radius: 32
                        color: ColorHelper.withAlpha(AppTheme.accent, 0.1)
                        Label {
                            id: clearLabel
                            anchors.centerIn: parent
                            text: qsTr("清除")
                            color: AppTheme.accent
                            font.pixelSize: 12 * AppTheme.textScale
                        }
                    }
                }
                MaterialIcon {
                    visible: !trailing.custom && trailing.type !== "switch" && trailing.type !== "seekbar"
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: "\ue5e1"
                    size: 14
                    opacity: 0.2
                    color: AppTheme.onSurface
                    rotation: rowState.arrowRotation
                    Behavior on rotation {
                        NumberAnimation { duration: 200; easing.type: Easing.Bezier; easing.bezierCurve: AppTheme.standardCurve }
                    }
                }
            }
        }

        // The bottom area, folded or shown.
        Item {
            id: bottomArea
            width: parent.width
            visible: height > 0
            clip: true
            readonly property bool folds: !!(row.item && row.item.isFoldBottomWidget === true)
            readonly property real bottomMargin: folds && !rowState.expanded ? 8 : 16
            height: row.item && row.item.hasBottomWidget && rowState.expanded ? bottomLoader.height + bottomMargin : 0
            opacity: rowState.expanded ? 1 : 0
            Behavior on height {
                NumberAnimation { duration: rowState.expanded ? 300 : 200; easing.type: Easing.Bezier; easing.bezierCurve: AppTheme.standardCurve }
            }
            Behavior on opacity {
                NumberAnimation { duration: rowState.expanded ? 300 : 200; easing.type: Easing.Bezier; easing.bezierCurve: AppTheme.standardCurve }
            }
            Loader {
                id: bottomLoader
                x: 48
                width: parent.width - 48 - 16
                active: !!(row.item && row.item.bottomWidget)
                sourceComponent: row.item ? row.item.bottomWidget : null
                // A bottom widget that declares `settingItem` gets its row's item.
                onLoaded: if (item.hasOwnProperty("settingItem")) item.settingItem = row.item
            }
        }

        Item {
            width: parent.width
            height: 1
            visible: !row.isLast
            Rectangle {
                x: 50
                width: parent.width - 50
                height: 1
                color: ColorHelper.withAlpha(AppTheme.onSurface, 0.1)
            }
        }
    }

    // Hover and press layer.
    Rectangle {
        anchors.fill: body
        visible: !custom.active
        color: AppTheme.onSurface
        opacity: rowState.hoverOpacity
        Behavior on opacity {
            NumberAnimation { duration: 200; easing.type: Easing.Bezier; easing.bezierCurve: AppTheme.standardCurve }
        }
    }
}
