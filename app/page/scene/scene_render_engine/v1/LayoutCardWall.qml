import QtQuick
import Tarvo.Widget
import Tarvo.FocusPage

// The card wall of a layout theme: the running focus's state card, today's
// todos and today's focus time, in a column that scrolls.
BetterSingleChildScrollView {
    id: wall
    property color focusColor: "#2196F3"
    signal record()

    Column {
        width: wall.width
        spacing: 16
        InstantStateCard {
            width: parent.width
            focusColor: wall.focusColor
            onRecord: wall.record()
        }
        Loader {
            width: parent.width
            height: 328
            Component.onCompleted: setSource(FocusPageHelper.componentUrl("TodayTodoCard")
                                             || FocusPageHelper.componentUrl("FocusTodayTodoList"))
        }
        TodayFocusCard { width: parent.width }
    }
}
