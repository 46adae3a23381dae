import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.PageStructure
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Me

// One task: its done mark, name and description, and its rewards as small
// tiles (covered by a check mark once done; a tap still opens the item).
Item {
    id: root
    property var task: ({})
    readonly property bool done: !!task.done
    height: visible ? Math.max(texts.height, rewards.height) : 0

    MaterialIcon {
        id: mark
        objectName: "doneMark"
        anchors.verticalCenter: parent.verticalCenter
        glyph: root.done ? "\ue86c" : "\ue836"
        size: 22
        color: root.done ? "#FF9800" : ColorHelper.withAlpha(AppTheme.onSurface, 0.2)
    }
    Column {
        id: texts
        anchors.left: mark.right
        anchors.leftMargin: 12
        anchors.right: rewards.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        Label {
            width: parent.width
            textFormat: Text.PlainText
            text: root.task.name || ""
            font.pixelSize: 14 * AppTheme.textScale
            elide: Text.ElideRight
        }
        Label {
            width: parent.width
            textFormat: Text.PlainText
            text: root.task.description || ""
            font.pixelSize: 12 * AppTheme.textScale
            opacity: 0.5
            elide: Text.ElideRight
        }
    }
    ListView {
        id: rewards
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(contentWidth, root.width * 0.5)
        height: 40
        orientation: ListView.Horizontal
        spacing: 6
        interactive: contentWidth > width
        clip: true
        model: root.task.rewards || []
        delegate: Item {
            required property var modelData
            width: 40
            height: 40
            ItemWidget {
                anchors.fill: parent
                itemId: parent.modelData.id
                amount: parent.modelData.amount
                event: parent.modelData.event
                showAmount: true
                imageMargin: 6
                fontSize: 9
            }
            CheckOverlay {
                anchors.fill: parent
                visible: root.done
            }
        }
    }
}
