import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
// Period tags over the record's span: each tag's name above a thin bar in
// its colour, placed by its fractions of the strip's width.
Item {
    id: root
    property var tags: []
    signal tagTapped(int index)
    implicitHeight: 32

    Repeater {
        model: root.tags
        delegate: Interact {
            id: tag
            required property var modelData
            required property int index
            x: root.width * modelData.left
            width: Math.max(4, root.width * modelData.width)
            height: root.height
            onTap: root.tagTapped(index)
            ToolTip.visible: hovered
            ToolTip.text: modelData.name
            Text {
                width: parent.width
                text: tag.modelData.name
                color: tag.modelData.color
                font.pixelSize: 11 * AppTheme.textScale
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Rectangle {
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 4
                width: parent.width
                height: 4
                radius: 2
                color: tag.modelData.color
            }
        }
    }
}
