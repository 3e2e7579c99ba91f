#pragma once

#include <QRect>
#include <QSize>

// Where a photo goes in the room its cell leaves it, and at how many pixels it is decoded for it.
namespace photofit {

// A photo that fits its room keeps its natural size at the room's top-left corner; a larger one
// is scaled down to fit, keeping its shape, and centred in the room. A room with no area shows
// nothing (an empty rectangle).
QRect drawnRect(QSize natural, const QRect &room);

// The pixels to decode for a photo drawn at drawn (device-independent) on a screen of the given
// device pixel ratio: the drawn size in device pixels, or the natural size when that is not
// smaller (the painter enlarges it then, as it enlarges everything on such a screen).
QSize decodedPixels(QSize natural, QSize drawn, qreal ratio);

} // namespace photofit
