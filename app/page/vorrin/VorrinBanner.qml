import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Me

// The market's banner: a compass on a light green tint, "下一个宝藏主题，
// 就在这里。" and the Trevane AI mark. Shown at the top of the market and on
// the market card of the focus home.
Rectangle {
    objectName: "vorrinBanner"
    implicitWidth: 320
    height: 148
    radius: 16
    color: AppTheme.dark ? "#1B3A2A" : "#E8F5E9"
    clip: true
    MaterialIcon {
        anchors.right: parent.right
        anchors.rightMargin: -12
        anchors.verticalCenter: parent.verticalCenter
        glyph: "\ue87a"
        size: 140
        opacity: 0.12
        color: "#2E7D32"
    }
    Column {
        x: 24
        y: 24
        spacing: 2
        Label {
            text: qsTr("下一个宝藏主题，")
            color: AppTheme.dark ? "#81C784" : "#2E7D32"
            font.family: AppTheme.songFontFamily
            font.pixelSize: 22 * AppTheme.textScale
        }
        Label {
            text: qsTr("就在这里。")
            font.family: AppTheme.songFontFamily
            font.pixelSize: 22 * AppTheme.textScale
        }
    }
    Row {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        spacing: 6
        opacity: 0.5
        Image {
            anchors.verticalCenter: parent.verticalCenter
            source: RewardAssets.url("image/logo/trevane_ai.webp")
            width: 18
            height: 18
            sourceSize.width: 36
            sourceSize.height: 36
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: "Trevane AI"
            font.pixelSize: 12 * AppTheme.textScale
        }
    }
}
