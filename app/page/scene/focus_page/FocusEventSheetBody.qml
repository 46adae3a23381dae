import QtQuick
import Tarvo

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
            if (FocusPageHelper.hasComponent("SchedulePage"))
                setSource("SchedulePage.qml", { embedded: true })
            else
                setSource("FocusTodayTodoList.qml")
        }
    }
}
