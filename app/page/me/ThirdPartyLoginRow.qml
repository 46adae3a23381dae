import QtQuick
import QtQuick.Controls
import Tarvo.Core
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Me
// The sign-in entries for other accounts: full-width cards (`expand`) or
// circles, in a centred, wrapping row. A tap asks for the agreement first,
// then runs the entry's sign-in; `loginDone` follows a sign-in that went
// through.
Item {
    id: root
    property bool expand: false
    property bool showBorder: false
    signal loginDone()

    implicitHeight: flow.implicitHeight
    implicitWidth: 300

    LoginPageState { id: source }

    Flow {
        id: flow
        width: root.width
        spacing: 12
        // Circles stand centred.
        leftPadding: root.expand ? 0 : Math.max(0, (width - entries.count * 48 - Math.max(0, entries.count - 1) * spacing) / 2)
        Repeater {
            id: entries
            model: source.thirdPartyEntries
            delegate: Interact {
                id: entry
                required property var modelData
                readonly property bool coloured: modelData.color !== ""
                readonly property color iconColor: modelData.glyphColor ? modelData.glyphColor
                                                   : root.expand && coloured ? "white"
                                                   : !root.expand && coloured ? modelData.color
                                                   : AppTheme.bodyTextColor
                objectName: "thirdParty_" + modelData.key
                focusable: true
                focusRingRadius: root.expand ? 11 : height
                width: root.expand ? flow.width : 48
                height: 48
                onTap: source.tapThirdPartyEntry(modelData.key, () => root.loginDone())
                ToolTip.visible: !root.expand && hovered
                ToolTip.text: modelData.name

                Rectangle {
                    anchors.fill: parent
                    radius: root.expand ? 8 : width / 2
                    color: root.expand && entry.coloured ? entry.modelData.color : AppTheme.cardColor
                    border.width: root.showBorder && !root.expand ? 1 : 0
                    border.color: ColorHelper.withAlpha(AppTheme.onSurface, 0.05)
                }
                Component {
                    id: iconComponent
                    Item {
                        width: 24
                        height: 24
                        Image {
                            anchors.fill: parent
                            visible: !!entry.modelData.icon
                            source: entry.modelData.icon || ""
                            sourceSize: Qt.size(48, 48)
                            fillMode: Image.PreserveAspectFit
                            layer.enabled: false
                        }
                        MaterialIcon {
                            anchors.centerIn: parent
                            visible: !!entry.modelData.glyph
                            glyph: entry.modelData.glyph || ""
                            size: 24
                            color: entry.iconColor
                        }
                    }
                }
                Loader {
                    x: root.expand ? 16 : (parent.width - width) / 2
                    anchors.verticalCenter: parent.verticalCenter
                    scale: root.expand ? 1 : 0.8
                    sourceComponent: iconComponent
                }
                Label {
                    visible: root.expand
                    anchors.centerIn: parent
                    text: entry.modelData.name
                    color: entry.coloured ? "white" : AppTheme.bodyTextColor
                    font.pixelSize: 15 * AppTheme.textScale
                    font.weight: Font.Medium
                }
                // An invisible copy of the icon keeps the name centred.
                Loader {
                    visible: false
                    active: root.expand
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    sourceComponent: iconComponent
                }
            }
        }
    }
}
