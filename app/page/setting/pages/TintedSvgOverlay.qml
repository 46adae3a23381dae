import QtQuick
import Qt5Compat.GraphicalEffects
// The tint of TintedSvg, a file of its own: made only where effects draw,
// so that the effects module and its shader compiler (some 7 MiB once
// loaded) stay out of the welcome and settings pages elsewhere.
ColorOverlay {
}
