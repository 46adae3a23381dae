import QtQuick
import Tarvo.Widget
import Tarvo.Setting
// The sound picker's three groups ("无"; "系统默认"; the sound files), the
// chosen row marked at the right. The rows stay while the marks move, so the
// keyboard focus stays where it is.
Column {
    id: root
    property int requestId: 0
    property NotificationSoundDialogState dialogState
    spacing: 16
    Repeater {
        model: 3
        delegate: BetterCard {
            id: card
            required property int index
            readonly property int group: index
            readonly property int size: root.dialogState ? root.dialogState.groupSize(index) : 0
            visible: size > 0
            width: root.width
            height: rows.height
            radius: 16
            Column {
                id: rows
                width: parent.width
                Repeater {
                    model: card.size
                    delegate: ChoiceRow {
                        required property int index
                        readonly property var row: root.dialogState.groups[card.group][index]
                        objectName: "soundRow_" + row.index
                        width: rows.width
                        glyph: row.icon
                        title: row.title
                        mark: row.chosen ? "check" : "circle"
                        onTap: root.dialogState.choose(row.index)
                    }
                }
            }
        }
    }
}
