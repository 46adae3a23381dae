import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.FocusPage
// The assistant panel of the focus screen's overlay: the frame of a chat
// with an AI assistant. No assistant is connected; asking only says that
// the feature is coming and clears the input.
Item {
    id: root

    ChatPageState { id: chat }

    // The intro layout (until the intro card has been shown once, which no
    // screen marks yet).
    Item {
        anchors.fill: parent
        anchors.leftMargin: 32
        anchors.rightMargin: 32
        anchors.bottomMargin: 32
        anchors.topMargin: Global.getDeviceSafeArea(Qt.AlignTop | Qt.AlignHCenter) + 8
        visible: chat.showIntro

        Row {
            id: header
            width: parent.width
            height: 40
            spacing: 8
            Rectangle {
                width: 28; height: 28
                radius: 8
                color: AppTheme.cardColor
                anchors.verticalCenter: parent.verticalCenter
                MaterialIcon { anchors.centerIn: parent; glyph: "\uf06c"; size: 16; color: Global.dynamicColor }
            }
            Column {
                width: parent.width - 28 - 2 * 32 - 3 * 8
                anchors.verticalCenter: parent.verticalCenter
                // Shown as written.
                Text {
                    width: parent.width
                    elide: Text.ElideRight
                    text: "回答由外部 AI 服务生成"
                    font.pixelSize: 12 * AppTheme.textScale
                    color: AppTheme.bodyTextColor
                    opacity: 0.4
                }
                Text {
                    text: "AI生成内容请注意鉴别"
                    font.pixelSize: 10 * AppTheme.textScale
                    color: AppTheme.bodyTextColor
                    opacity: 0.2
                }
            }
            Rectangle {
                width: 32; height: 32; radius: 8
                color: AppTheme.cardColor
                anchors.verticalCenter: parent.verticalCenter
                MaterialIcon { anchors.centerIn: parent; glyph: "\uf0ff"; size: 16 }
            }
            Rectangle {
                width: 32; height: 32; radius: 8
                color: AppTheme.cardColor
                anchors.verticalCenter: parent.verticalCenter
                MaterialIcon { anchors.centerIn: parent; glyph: BetterIcons.more; size: 16 }
            }
        }

        Flickable {
            anchors.top: parent.top
            anchors.topMargin: 64
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: inputBar.top
            contentHeight: messages.height
            boundsBehavior: Flickable.DragAndOvershootBounds
            flickableDirection: Flickable.VerticalFlick
            clip: true
            Column {
                id: messages
                width: parent.width
                Repeater { model: chat.messageViews }
            }
        }

        Rectangle {
            id: inputBar
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 52
            radius: 64
            color: AppTheme.cardColor
            border.width: 1
            border.color: Qt.rgba(AppTheme.onSurface.r, AppTheme.onSurface.g, AppTheme.onSurface.b, 0.05)
            BetterTextField {
                id: field
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.right: send.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                decorated: false
                hintText: qsTr("询问 AI")
                text: chat.inputText
                onTextChanged: chat.inputText = text
                onSubmitted: chat.send()
            }
            Interact {
                id: send
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                width: 36; height: 36
                onTap: chat.send()
                Rectangle {
                    anchors.fill: parent
                    radius: 18
                    color: Qt.rgba(Global.dynamicColor.r, Global.dynamicColor.g, Global.dynamicColor.b, 0.2)
                    MaterialIcon { anchors.centerIn: parent; glyph: "\ue163"; size: 18; color: Global.dynamicColor }
                }
            }
        }
    }

    // Once the intro has been shown: an empty card in a scroll view.
    Flickable {
        anchors.fill: parent
        visible: !chat.showIntro
        contentHeight: height + 1
        Rectangle { width: parent.width - 64; x: 32; height: 120; radius: 16; color: AppTheme.cardColor }
    }
}
