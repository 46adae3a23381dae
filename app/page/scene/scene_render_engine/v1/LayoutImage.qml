import QtQuick

// The picture of a layout item: decoded off the UI thread, covering its box.
Image {
    asynchronous: true
    cache: false
    fillMode: Image.PreserveAspectCrop
    clip: true
    smooth: true
}
