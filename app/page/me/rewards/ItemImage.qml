import QtQuick
import Tarvo.Core
import Tarvo.PageStructure
import Tarvo.Widget
import Tarvo.Route
import Tarvo.Me

// The picture of an item kind from the configuration endpoint (disk
// cached); the fallback picture (item 0) whenever it cannot be loaded.
Image {
    property int itemId: 0
    source: NetworkImages.itemSource(itemId)
    fillMode: Image.PreserveAspectFit
    asynchronous: true
    smooth: true
    mipmap: true
}
