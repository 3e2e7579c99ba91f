/*
 * Works out a photo's place in its cell and the size worth decoding for it, by arithmetic alone.
 */
#include "listwindow/PhotoFit.h"

#include <cmath>

namespace photofit {

QRect drawnRect(QSize natural, const QRect &room)
{
    if (natural.isEmpty() || room.isEmpty())
        return {};
    if (natural.width() <= room.width() && natural.height() <= room.height())
        return {room.topLeft(), natural};
    // A 400 x 300 photo in a 100 x 100 room becomes 100 x 75, 12 pixels down. The minimum of 1
    // keeps a very thin photo from rounding to nothing.
    const QSize fitted = natural.scaled(room.size(), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    return {room.topLeft() +
                QPoint((room.width() - fitted.width()) / 2, (room.height() - fitted.height()) / 2),
            fitted};
}

QSize decodedPixels(QSize natural, QSize drawn, qreal ratio)
{
    const QSize device(int(std::lround(drawn.width() * ratio)),
                       int(std::lround(drawn.height() * ratio)));
    if (device.width() >= natural.width() || device.height() >= natural.height())
        return natural;
    return device.expandedTo(QSize(1, 1));
}

} // namespace photofit
