/*
 * Paints each icon from shapes instead of loading image files. The drawing functions work in units
 * of a 16 × 16 grid, and drawn() runs one of them once per pixel size, so a shape is described
 * once for all sizes. ImageList1 picks the drawing for an index. Nothing is cached: each call
 * paints its pixmaps again.
 */
#include "app/Icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace icons {
namespace {

using Drawing = std::function<void(QPainter &)>;

const QColor Ink(40, 40, 40);
const QColor Paper(255, 255, 255);
const QColor Accent(52, 101, 164);
const QColor Frame(90, 90, 90);

// Draws on a 16 × 16 grid, at each size the icon offers.
QIcon drawn(const Drawing &draw, std::initializer_list<int> sizes = {16, 24, 32, 48})
{
    QIcon icon;
    for (const int size : sizes) {
        QPixmap pixmap(size, size);
        // A new pixmap has undefined content, so it is cleared before anything is painted.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // The divisor is a floating-point number so that 24 pixels give a factor of 1.5; integer
        // division would give 1 and leave part of the pixmap empty.
        painter.scale(size / 16.0, size / 16.0);
        draw(painter);
        // The painter has to let go of the pixmap before the icon takes it.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

void sheet(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(Ink, 1));
    p.setBrush(Paper);
    p.drawRect(r);
    p.setPen(QPen(QColor(150, 150, 150), 1));
    // For a sheet 10 high with its top at 1.5, the text lines fall at 4.5, 6.5 and 8.5; the next,
    // 10.5, is no longer below the limit.
    for (qreal y = r.top() + 3; y < r.bottom() - 1; y += 2)
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

// Callers pass edges at half units: a pen one unit wide centred on 1.5 covers 1 to 2, which is one
// whole pixel at size 16.
void window(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(Frame, 1));
    p.setBrush(Paper);
    p.drawRect(r);
    p.setPen(Qt::NoPen);
    p.setBrush(Accent);
    p.drawRect(QRectF(r.left() + 0.5, r.top() + 0.5, r.width() - 1, 2.5));
}

void drawCut(QPainter &p)
{
    p.setPen(QPen(Ink, 1.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5, 1.5), QPointF(10.5, 11));
    p.drawLine(QPointF(11, 1.5), QPointF(5.5, 11));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Accent, 1.6));
    p.drawEllipse(QPointF(4.5, 12.5), 2.3, 2.3);
    p.drawEllipse(QPointF(11.5, 12.5), 2.3, 2.3);
}

void drawCopy(QPainter &p)
{
    sheet(p, QRectF(1.5, 1.5, 8, 10));
    // Drawn second, so its paper hides the overlapped corner of the first sheet.
    sheet(p, QRectF(6.5, 4.5, 8, 10));
}

void drawPaste(QPainter &p)
{
    p.setPen(QPen(Ink, 1));
    p.setBrush(QColor(196, 160, 0));
    p.drawRoundedRect(QRectF(1.5, 2.5, 10, 12), 1, 1);
    p.setBrush(QColor(136, 138, 133));
    p.drawRect(QRectF(4.5, 1.5, 4, 2.5));
    sheet(p, QRectF(6.5, 6.5, 8, 8));
}

void drawTileHorizontal(QPainter &p)
{
    window(p, QRectF(1.5, 1.5, 13, 6));
    window(p, QRectF(1.5, 8.5, 13, 6));
}

void drawTileVertical(QPainter &p)
{
    window(p, QRectF(1.5, 1.5, 6, 13));
    window(p, QRectF(8.5, 1.5, 6, 13));
}

void drawCascade(QPainter &p)
{
    window(p, QRectF(1.5, 1.5, 9, 7));
    window(p, QRectF(3.5, 4.5, 9, 7));
    window(p, QRectF(5.5, 7.5, 9, 7));
}

void drawSettings(QPainter &p)
{
    const QPointF centre(8, 8);
    QPainterPath gear;
    constexpr int teeth = 8;
    for (int i = 0; i < teeth; ++i) {
        QTransform turn;
        // Translating before rotating makes each tooth turn about the icon's centre and not about
        // its corner.
        turn.translate(centre.x(), centre.y());
        turn.rotate(360.0 * i / teeth);
        gear.addPolygon(turn.map(QPolygonF(QRectF(-1.5, -7, 3, 4))));
    }
    gear.addEllipse(centre, 5, 5);
    // Merges teeth and disc into one outline; left overlapping, the path's odd-even fill would
    // leave gaps where they cross.
    gear = gear.simplified();
    QPainterPath hole;
    hole.addEllipse(centre, 2, 2);
    p.setPen(QPen(Ink, 0.8));
    p.setBrush(QColor(136, 138, 133));
    p.drawPath(gear.subtracted(hole));
}

void drawApplication(QPainter &p)
{
    p.setPen(QPen(QColor(30, 30, 30), 0.8));
    p.setBrush(QColor(46, 52, 54));
    p.drawRoundedRect(QRectF(3.5, 0.5, 9, 15), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(114, 159, 207));
    p.drawRect(QRectF(5, 2.5, 6, 5));
    p.setBrush(QColor(211, 215, 207));
    // The keys start at 5.2, 7.3 and 9.4 across and at 9, 11 and 13 down.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            p.drawRect(QRectF(5.2 + column * 2.1, 9 + row * 2, 1.4, 1.2));
    }
}

} // namespace

QIcon ImageList1(ImageIndex index)
{
    switch (index) {
    case Cut:
        return drawn(drawCut);
    case Copy:
        return drawn(drawCopy);
    case Paste:
        return drawn(drawPaste);
    case TileHorizontal:
        return drawn(drawTileHorizontal);
    case TileVertical:
        return drawn(drawTileVertical);
    case Cascade:
        return drawn(drawCascade);
    case Settings:
        return drawn(drawSettings);
    }
    // An index without a drawing gives a null icon.
    return {};
}

QIcon Application()
{
    return drawn(drawApplication, {16, 32, 48, 64, 128});
}

} // namespace icons
