import QtQuick
import Tarvo.Themes

// The picture of a layout item: decoded off the UI thread, covering its
// box (scaled to fill it, keeping its proportions, the parts beyond the box
// cut off); once its size has settled, drawn from a copy scaled to that
// size (LayoutPicture).
LayoutPicture {
    clip: true
}
