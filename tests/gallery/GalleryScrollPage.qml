import QtQuick
import QtQuick.Controls
import Tarvo.PageStructure
import Tarvo.Widget
import Tarvo.Route
// A long page, scrolled by the test to show the bar's scrolled look.
PageStructure {
    title: "页面框架"
    actions: [
        Interact {
            width: 24
            height: 24
            onTap: {}
            MaterialIcon { glyph: BetterIcons.more; size: 22; color: AppTheme.accent }
        }
    ]
    floatingActionButton: BetterFloatingActionButton { icon: BetterIcons.add }
    bottomHeight: 56
    bottomWidget: Rectangle {
        color: AppTheme.surface
        Label { anchors.centerIn: parent; text: "底部栏" }
    }
    Column {
        width: parent.width
        spacing: 12
        Repeater {
            model: 20
            delegate: BetterCard {
                id: card
                required property int index
                width: parent.width
                height: 56
                showBorder: true
                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    x: 16
                    text: "卡片 " + (card.index + 1)
                }
            }
        }
    }
}
