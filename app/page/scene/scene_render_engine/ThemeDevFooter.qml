import QtQuick
import QtQuick.Layouts
import Tarvo.Themes
// Developer mode: the workshop name, the app version, the page's frame rate
// and a link to the workshop documentation.
Rectangle {
    id: footer

    required property SceneRenderEngineV2 engine

    implicitHeight: row.implicitHeight + 12
    color: "#F21E1E1E"

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 12

        Text {
            text: footer.engine.text("Tarvo 创作者工坊") + "\n" + footer.engine.appVersionText
            color: "#E0E0E0"
            font.pixelSize: 11
            lineHeight: 1.1
        }
        Item { Layout.fillWidth: true }
        Text {
            visible: footer.engine.devData.fps !== undefined
            text: "FPS: " + footer.engine.devData.fps
            color: "#A5D6A7"
            font.pixelSize: 11
        }
        Text {
            text: footer.engine.text("文档")
            color: "#90CAF9"
            font.pixelSize: 11
            font.underline: true
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: Qt.openUrlExternally(footer.engine.documentationUrl)
            }
        }
    }
}
