import QtQuick
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Setting
// The language picker's rows: a check mark beside the selection.
Column {
    id: root
    property int requestId: 0
    property LanguageDialogState dialogState
    BetterCard {
        width: root.width
        height: rows.height
        radius: 16
        Column {
            id: rows
            width: parent.width
            Repeater {
                model: root.dialogState ? root.dialogState.languages : []
                delegate: ChoiceRow {
                    required property var modelData
                    objectName: "language_" + modelData.tag
                    width: rows.width
                    glyph: root.dialogState.selection === modelData.tag ? "\ue5ca" : ""
                    glyphColor: AppTheme.accent
                    title: modelData.nativeName
                    subtitle: modelData.englishName
                    onTap: root.dialogState.select(modelData.tag)
                }
            }
        }
    }
}
