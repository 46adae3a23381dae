import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.PageStructure
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Me

// One task group: its caption, the progress block (groups of two or more
// tasks that ask for it) and a row per task that is not hidden.
BetterCard {
    id: card
    property var group: ({})
    property QtObject pageState: null
    radius: 16
    height: column.height + 32
    clipContent: true

    MaterialIcon {
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 8
        glyph: "\ue8f6"
        size: 72
        opacity: 0.05
        color: AppTheme.onSurface
    }

    Column {
        id: column
        x: 16
        y: 16
        width: card.width - 32
        spacing: 12

        Label {
            textFormat: Text.PlainText
            text: card.group.name || ""
            font.pixelSize: 12 * AppTheme.textScale
            opacity: 0.5
        }

        Column {
            objectName: "progressBlock"
            visible: !!card.group.showProgress
            width: parent.width
            spacing: 8
            Label {
                objectName: "progressText"
                textFormat: Text.PlainText
                text: card.group.progressText || ""
                font.pixelSize: 12 * AppTheme.textScale
                opacity: 0.8
            }
            Item {
                width: parent.width
                height: 36
                ProgressBar {
                    objectName: "progressBar"
                    anchors.verticalCenter: parent.verticalCenter
                    x: 14
                    width: parent.width - 28
                    from: 0
                    to: Math.max(1, card.group.taskCount || 0)
                    value: card.group.doneCount || 0
                }
                // Five points spread from the left end to the right end: the
                // first only holds the empty start.
                Repeater {
                    model: 5
                    delegate: DailyTaskPoint {
                        required property int index
                        x: (parent.width - 28) * index / 4
                        anchors.verticalCenter: parent.verticalCenter
                        visible: index > 0
                        pointIndex: Math.max(0, index - 1)
                        done: index > 0 && !!card.group.pointsDone && card.group.pointsDone[index - 1]
                        pageState: card.pageState
                    }
                }
            }
            Canvas {
                objectName: "dottedLine"
                width: parent.width
                height: 1
                onPaint: {
                    const ctx = getContext("2d")
                    ctx.clearRect(0, 0, width, height)
                    ctx.fillStyle = ColorHelper.withAlpha(AppTheme.onSurface, 0.2)
                    for (let x = 0; x < width; x += 6)
                        ctx.fillRect(x, 0, 3, 1)
                }
            }
        }

        Repeater {
            model: card.group.tasks || []
            delegate: TaskItemWidget {
                required property var modelData
                width: column.width
                visible: !modelData.hide
                task: modelData
            }
        }
    }
}
