import QtQuick
import Tarvo.Widget
import Tarvo.Route
// Read-only text that may hold item references ("<" uuid ">"): resolvable
// ones show as chips (a todo's round check box and text, or the type's icon
// and the item's description); `linkType` picks plain text, chips or both.
// A tap on a chip flips a todo or opens the item; web addresses in the
// text show as links that a click opens in the browser. With `maxLines` the
// text stops after that many lines at the given width, its last line ending
// in "…" (`truncated` tells when it was cut).
Item {
    id: root
    property string text
    property int linkType: BetterTextLinkType.All
    property int maxLines: 0
    // Widest a chip may be (0: no limit).
    property real chipWidth: 0
    property alias font: edit.font
    property alias color: edit.color
    property alias horizontalAlignment: edit.horizontalAlignment
    property alias wrapMode: edit.wrapMode
    readonly property alias chipCount: references.chipCount
    readonly property alias linkCount: references.linkCount
    readonly property alias lineCount: edit.lineCount
    readonly property alias truncated: references.truncated

    implicitWidth: edit.implicitWidth
    implicitHeight: edit.contentHeight

    TextEdit {
        id: edit
        width: root.width
        readOnly: true
        // Presses go past the text itself: the area below takes those on
        // chips and links, and leaves the rest to what lies below.
        enabled: false
        selectByMouse: false
        activeFocusOnPress: false
        textFormat: TextEdit.PlainText
        wrapMode: TextEdit.Wrap
        color: AppTheme.bodyTextColor
        font.family: AppTheme.fontFamily
        font.pixelSize: 14 * AppTheme.textScale
    }
    ReferenceTextDocument {
        id: references
        document: edit.textDocument
        mode: ReferenceTextDocument.Display
        text: root.text
        linkType: root.linkType
        chipWidth: root.chipWidth
        maxLines: root.maxLines
        elideWidth: edit.width
        font: edit.font
        color: edit.color
        accent: AppTheme.accent
    }
    // Takes a press only on a chip or a link; anything else goes on to
    // what lies below (the card's own tap and drag).
    MouseArea {
        anchors.fill: edit
        enabled: references.chipCount > 0 || references.linkCount > 0
        function chipAt(x, y) {
            const position = edit.positionAt(x, y)
            for (const p of [position - 1, position]) {
                if (!references.isObjectAt(p))
                    continue
                const from = edit.positionToRectangle(p), to = edit.positionToRectangle(p + 1)
                if (x >= from.x && (to.y !== from.y || x <= to.x))
                    return p
            }
            return -1
        }
        function linkAt(x, y) { return references.linkCount > 0 ? edit.linkAt(x, y) : "" }
        onPressed: mouse => { mouse.accepted = linkAt(mouse.x, mouse.y) !== "" || chipAt(mouse.x, mouse.y) >= 0 }
        onClicked: mouse => {
            const link = linkAt(mouse.x, mouse.y)
            if (link !== "") {
                references.openLink(link)
                return
            }
            const chip = chipAt(mouse.x, mouse.y)
            if (chip >= 0)
                references.activate(chip)
        }
    }
}
