import QtQuick
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Box
import Tarvo.ScenePage
// One countdown on the strip: its emoji beside its name over the days left.
Interact {
    id: root
    property var countdown: ({})
    property string dayText: ""
    readonly property var data: { try { return JSON.parse(countdown.data || "{}") } catch (e) { return {} } }
    objectName: "countdownChip"
    width: chipRow.width + 28
    height: 48
    focusable: true
    onTap: BoxSheets.showBoxDataInfo(root.countdown, root, false)
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: ColorHelper.withAlpha(AppTheme.cardColor, 0.8)
    }
    Row {
        id: chipRow
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        Text { anchors.verticalCenter: parent.verticalCenter; textFormat: Text.PlainText; text: root.data.icon ?? ""; font.pixelSize: 18 }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            Text {
                textFormat: Text.PlainText
                text: root.data.name ?? ""
                font.family: AppTheme.fontFamily
                font.pixelSize: 10 * AppTheme.textScale
                color: AppTheme.bodyTextColor
                opacity: 0.6
            }
            Text {
                textFormat: Text.PlainText
                text: root.dayText
                font.family: AppTheme.fontFamily
                font.pixelSize: 14 * AppTheme.textScale
                color: AppTheme.bodyTextColor
            }
        }
    }
}
