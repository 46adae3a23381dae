import QtQuick
import Tarvo.FocusPage
// The body of the focus screen's schedule sheet: the schedule page in its
// embedded form when it is part of the build, else today's todos.
Item {
    id: root
    property real sheetHeight: 480
    width: parent ? parent.width : 400
    height: sheetHeight + 16

    Loader {
        y: 16
        width: root.width
        height: root.sheetHeight
        Component.onCompleted: {
            const schedule = FocusPageHelper.componentUrl("SchedulePage")
            if (schedule)
                setSource(schedule, { embedded: true })
            else
                setSource("FocusTodayTodoList.qml")
        }
    }
}
