import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.PageStructure
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Me

// The task page ("/me/task"): one card per task group with each task's
// rewards and done state and, for the daily groups, the progress block; the
// refresh button claims today's focus-time rewards and reloads the states;
// "记录" opens the task history.
PageStructure {
    id: page
    objectName: "taskPage"
    title: qsTr("奖励任务")

    TaskPageState { id: tasks }
    // After the first frame, as the page shows.
    Component.onCompleted: Qt.callLater(tasks.start)

    actions: [
        PageActionButton {
            objectName: "refreshButton"
            glyph: "\ue5d5"
            tip: qsTr("刷新")
            onActivated: tasks.refresh(true)
        },
        PageActionButton {
            objectName: "historyButton"
            text: qsTr("记录|历史")
            onActivated: tasks.showHistory()
        }
    ]

    Column {
        width: parent.width
        spacing: 16
        Repeater {
            model: tasks.groups
            delegate: TaskGroupCard {
                required property var modelData
                width: parent ? parent.width : 0
                group: modelData
                pageState: tasks
            }
        }
        Label {
            objectName: "emptyLabel"
            visible: tasks.groups.length === 0
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            topPadding: 48
            text: qsTr("暂无任务")
            opacity: 0.4
        }
        Item { width: 1; height: 24 }
    }
}
