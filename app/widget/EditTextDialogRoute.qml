import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
// The one-text-field dialog (DialogHelper.showBottomDialogWithEditText): a
// bottom sheet with a BetterTextField focused at once; the confirm button
// (or Enter with the "done" action) reports the text and leaves the dialog
// open: the confirm callback decides whether to close it.
BottomDialogRoute {
    id: edit
    objectName: "editTextDialog"
    routeLabel: "editTextDialog"
    property var editOptions: ({})
    readonly property BetterTextField field: bodyItem

    function eopt(name, fallback) {
        const v = editOptions ? editOptions[name] : undefined
        return v === undefined || v === null ? fallback : v
    }

    options: ({
        title: eopt("title", ""),
        right2Text: eopt("confirmLabel", ""),
        allowFullscreen: true,
        body: fieldComponent,
        floatingWidget: eopt("showBoxDataInsertCard", false) ? insertCardComponent : null
    })

    function confirm() {
        UiBridge.reportEvent(requestId, "confirm", -1, field ? field.text : "")
    }
    onRight2Tapped: confirm()

    Component {
        id: fieldComponent
        BetterTextField {
            objectName: "editTextField"
            text: edit.eopt("defaultText", "")
            hintText: edit.eopt("hintText", "")
            keyboardType: edit.eopt("keyboardType", "text")
            inputFormatters: edit.eopt("inputFormatters", [])
            maxLines: edit.eopt("maxLines", 1)
            textInputAction: edit.eopt("textInputAction", "done")
            autofocus: true
            onSubmitted: edit.confirm()
        }
    }

    // "添加盒子数据": appends a reference to each chosen box item.
    Component {
        id: insertCardComponent
        Item {
            width: parent ? parent.width : 0
            height: capsule.height + 16
            Interact {
                id: capsule
                objectName: "insertCard"
                x: 16
                width: insertRow.implicitWidth + 24
                height: insertRow.implicitHeight + 16
                onTap: BetterTextFieldHelper.chooseReferences(uuids => {
                    if (uuids.length > 0 && edit.field)
                        edit.field.text = DialogHelper.appendReferences(edit.field.text, uuids)
                })
                Rectangle {
                    anchors.fill: parent
                    radius: 32
                    color: AppTheme.cardColor
                }
                Row {
                    id: insertRow
                    x: 12
                    y: 8
                    spacing: 4
                    MaterialIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: BetterIcons.add
                        color: AppTheme.accent
                    }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("添加盒子数据")
                        color: AppTheme.accent
                    }
                }
            }
        }
    }
}
