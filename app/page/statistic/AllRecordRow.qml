import QtQuick
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Box
import Tarvo.Statistic
// One row of the record list: the date heading above the first record of a
// day, then the record's card, which opens the record.
Column {
    id: root
    required property var boxData
    required property string heading
    required property int index
    property AllRecordCardState cardState
    spacing: 6
    bottomPadding: 8
    Text {
        visible: root.heading !== ""
        topPadding: 8
        text: root.heading
        font.pixelSize: 12 * AppTheme.textScale
        color: AppTheme.bodyTextColor
        opacity: 0.6
    }
    BoxItemWidget {
        width: root.width
        boxData: root.boxData
        allowInteract: true
        showBorder: true
        useScale: true
        customTap: true
        onTapped: root.cardState.openRecord(root.index)
    }
}
