import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Route
// Draws the toast queue (DToast) above every page and dialog: a card 50
// above the bottom edge (or above a sheet standing there when it fits), centred in an area 24 in from the sides, as wide as
// its text needs; fades in and out over 350 ms; clicks pass through.
Item {
    id: root
    enabled: false

    Item {
        id: area
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        // Clear of a sheet at the bottom edge (16 above its top) when the
        // card fits between the sheet and the window's top (48 from it);
        // over a sheet too tall for that, at its usual place low over the
        // sheet's content, never over the sheet's title bar.
        anchors.bottomMargin: {
            const above = DToast.bottomClearance > 0 ? DToast.bottomClearance + 16 : 0
            return above + height + 48 <= root.height ? Math.max(50, above) : 50
        }
        height: toastCard.height

        // The glow, made at the first toast with effects on, then kept.
        Loader {
            objectName: "toastGlow"
            property bool used: false
            anchors.fill: toastCard
            anchors.topMargin: 8
            anchors.bottomMargin: -8
            visible: AppTheme.effects
            opacity: toastCard.opacity
            active: AppTheme.effects && (used || toastCard.visible)
            asynchronous: true
            source: "SoftGlow.qml"
            onLoaded: used = true
        }
        Rectangle {
            id: toastCard
            objectName: "toastCard"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            width: Math.min(area.width, message.implicitWidth + 24)
            height: message.implicitHeight + 24
            radius: 16
            visible: DToast.active || opacity > 0
            color: ColorHelper.blend(AppTheme.accent, AppTheme.cardColor, 0.2)
            opacity: DToast.active && DToast.shown ? 1 : 0
            Behavior on opacity {
                NumberAnimation { duration: 350; easing.type: Easing.Bezier; easing.bezierCurve: AppTheme.easeInCurve }
            }
            FontMetrics {
                id: toastMetrics
                font: message.font
            }
            Label {
                id: message
                objectName: "toastText"
                // Lines 1.75 times the font size high, the text centred in
                // its line (the extra space split above and below).
                readonly property real extra: Math.max(0, lineHeight - toastMetrics.height) / 2
                x: 12
                y: 12 + extra
                width: Math.min(implicitWidth, area.width - 24)
                textFormat: Text.PlainText
                text: DToast.text
                wrapMode: Text.Wrap
                lineHeightMode: Text.FixedHeight
                lineHeight: 1.75 * font.pixelSize
                color: ColorHelper.withAlpha(AppTheme.onSurface, 0.8)
                font.pixelSize: 14 * AppTheme.textScale
            }
        }
    }
}
