import QtQuick
import Tarvo.Core
import Tarvo.Route
// A thin separator between the buttons of a RadioButtonGroup; it keeps its
// index in the group but is not a button.
Item {
    readonly property bool isRadioButtonGroupDivider: true
    implicitWidth: 1 + 8
    implicitHeight: 24
    Rectangle {
        x: 4
        width: 1
        height: 24
        color: ColorHelper.withAlpha(AppTheme.onSurface, 0.1)
    }
}
