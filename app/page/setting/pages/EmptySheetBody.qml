import QtQuick
// A sheet body with nothing in it yet.
Item {
    implicitWidth: 300
    implicitHeight: 120
}
