/*
 * Draws pictures of phones and encodes them as JPEG, with noise added to steer the size of the
 * result. drawPhone paints a PhoneLook on a fixed coordinate grid and hands over to one function
 * per body shape; these put the phone together from shared parts, painted from back to front. The
 * NoisyPhotoMaker constructor finds an image size and a noise amplitude by trial on a sample look,
 * and make applies both to random looks through the same noisyPhoto path.
 */
#include "tools/gencatalogue/PhonePicture.h"

#include "toolkit/text/Error.h"
#include "tools/gencatalogue/Random.h"

#include <QBuffer>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

void drawBody(QPainter &p, const QRectF &rect, const QColor &colour, qreal radius)
{
    QLinearGradient shade(rect.topLeft(), rect.topRight());
    shade.setColorAt(0, colour.lighter(135));
    shade.setColorAt(0.45, colour);
    shade.setColorAt(1, colour.darker(140));
    p.setPen(QPen(colour.darker(200), 1));
    p.setBrush(shade);
    p.drawRoundedRect(rect, radius, radius);
}

void drawSpeaker(QPainter &p, const QPointF &centre, qreal width)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    p.drawRoundedRect(QRectF(centre.x() - width / 2, centre.y() - 1.2, width, 2.4), 1.2, 1.2);
}

// A lit display with a wallpaper: sky, a hill and the signal bars of the status line, with the
// sun on a phone's display and a grid of icons on a communicator's.
void drawScreen(QPainter &p, const QRectF &rect, const QColor &wallpaper, bool icons)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(25, 25, 30));
    p.drawRoundedRect(rect.adjusted(-2, -2, 2, 2), 2, 2);
    QLinearGradient sky(rect.topLeft(), rect.bottomLeft());
    sky.setColorAt(0, wallpaper.lighter(170));
    sky.setColorAt(1, wallpaper);
    p.setBrush(sky);
    p.drawRect(rect);
    p.save();
    // The hill is an ellipse centred on the display's bottom edge and starting left of it, so only
    // the clip keeps it inside the display. The save and restore around this part lift the clip
    // again; otherwise the keys drawn later would be cut away.
    p.setClipRect(rect);
    if (!icons) {
        p.setBrush(QColor(255, 215, 60));
        p.drawEllipse(
            QPointF(rect.right() - rect.width() * 0.28, rect.top() + rect.height() * 0.35),
            rect.width() * 0.12, rect.width() * 0.12);
    }
    p.setBrush(QColor(60, 150, 60));
    p.drawEllipse(QRectF(rect.left() - rect.width() * 0.3, rect.bottom() - rect.height() * 0.3,
                         rect.width() * 1.2, rect.height() * 0.6));
    p.setBrush(QColor(255, 255, 255, 120));
    p.drawRect(QRectF(rect.left(), rect.top(), rect.width(), 5));
    p.setBrush(QColor(20, 20, 20));
    // The bars grow upwards from a common base: bar 0 starts at 4 and is 1 high, bar 3 starts at 1
    // and is 4 high, so each ends at 5, the lower edge of the status line.
    for (int bar = 0; bar < 4; ++bar)
        p.drawRect(QRectF(rect.left() + 1.5 + bar * 2, rect.top() + 4 - bar, 1.2, bar + 1));
    if (icons) {
        const QColor iconColours[] = {{220, 70, 60}, {70, 130, 220}, {240, 170, 40},
                                      {90, 180, 90}, {160, 90, 200}, {60, 190, 190}};
        // The width is shared out as six icon sides: margins of 0.75, three icons and two gaps of
        // 0.75. The columns start at 0.75, 2.5 and 4.25 sides, and the last one ends at 5.25.
        const qreal side = rect.width() / 6;
        for (int i = 0; i < 6; ++i) {
            const int row = i / 3, column = i % 3;
            p.setBrush(iconColours[i]);
            p.drawRoundedRect(QRectF(rect.left() + side * (0.75 + column * 1.75),
                                     rect.top() + 9 + row * side * 1.6, side, side),
                              1.5, 1.5);
        }
    }
    p.restore();
}

void drawKeypad(QPainter &p, const QRectF &area, const QColor &body, bool round, int rows)
{
    const qreal w = area.width() / 3;
    const qreal h = area.height() / rows;
    // Lightening multiplies brightness, so a nearly black body would give keys as dark as itself;
    // such bodies get a fixed light grey instead.
    const QColor key = body.lightness() < 90 ? QColor(200, 200, 205) : body.lighter(160);
    p.setPen(QPen(body.darker(220), 0.7));
    p.setBrush(key);
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < 3; ++col) {
            const QRectF cell(area.left() + col * w + 1, area.top() + row * h + 1, w - 2, h - 2);
            if (round)
                p.drawEllipse(cell);
            else
                p.drawRoundedRect(cell, 1.5, 1.5);
        }
    }
}

// The navigation key in the middle and the two soft keys beside it.
void drawNavigation(QPainter &p, const QPointF &centre, qreal radius, const QColor &body,
                    qreal softKeysApart)
{
    p.setPen(QPen(body.darker(220), 0.7));
    p.setBrush(QColor(210, 210, 215));
    p.drawEllipse(centre, radius, radius);
    p.setBrush(body.darker(130));
    p.drawEllipse(centre, radius * 0.4, radius * 0.4);
    p.setBrush(QColor(90, 180, 90));
    // softKeysApart is measured from the centre of the navigation key to the centre of each soft
    // key, which is 8 wide. On the bar phone, 13 puts the inner edge at 9, clear of the radius of
    // 6.5.
    p.drawRoundedRect(QRectF(centre.x() - softKeysApart - 4, centre.y() - 2.5, 8, 5), 2, 2);
    p.setBrush(QColor(210, 70, 60));
    p.drawRoundedRect(QRectF(centre.x() + softKeysApart - 4, centre.y() - 2.5, 8, 5), 2, 2);
}

void drawAntenna(QPainter &p, const QColor &body)
{
    p.setPen(QPen(body.darker(200), 1));
    p.setBrush(body.darker(150));
    p.drawRoundedRect(QRectF(58, 0, 8, 12), 3, 3);
}

void drawBar(QPainter &p, const PhoneLook &look)
{
    drawBody(p, QRectF(29, 5, 42, 120), look.body, look.cornerRadius);
    drawSpeaker(p, QPointF(50, 11), 14);
    drawScreen(p, QRectF(34, 17, 32, 38), look.wallpaper, false);
    drawNavigation(p, QPointF(50, 67), 6.5, look.body, 13);
    drawKeypad(p, QRectF(33, 78, 34, 42), look.body, look.roundKeys, 4);
}

void drawFlip(QPainter &p, const PhoneLook &look)
{
    drawBody(p, QRectF(31, 3, 38, 58), look.body, look.cornerRadius);
    drawSpeaker(p, QPointF(50, 8), 10);
    drawScreen(p, QRectF(35, 13, 30, 40), look.wallpaper, false);
    // The gradient's ends match the top and bottom of the hinge, 57 and 68. The hinge is painted
    // over the lower edge of the upper half, and the lower half, starting at 66, then covers the
    // hinge's last 2 units.
    QLinearGradient hinge(QPointF(0, 57), QPointF(0, 68));
    hinge.setColorAt(0, look.body.darker(170));
    hinge.setColorAt(0.5, look.body.lighter(120));
    hinge.setColorAt(1, look.body.darker(170));
    p.setPen(Qt::NoPen);
    p.setBrush(hinge);
    p.drawRoundedRect(QRectF(28, 57, 44, 11), 4, 4);
    drawBody(p, QRectF(29, 66, 42, 60), look.body, look.cornerRadius);
    drawNavigation(p, QPointF(50, 76), 5.5, look.body, 12);
    drawKeypad(p, QRectF(33, 86, 34, 36), look.body, look.roundKeys, 4);
}

void drawSlider(QPainter &p, const PhoneLook &look)
{
    // The lower part goes first because the front part, which ends at 91, must cover its top. The
    // keypad starts at 93, so its keys stay visible just below that edge.
    drawBody(p, QRectF(30, 60, 40, 66), look.body.darker(160), look.cornerRadius);
    drawKeypad(p, QRectF(34, 93, 32, 30), look.body.darker(160), look.roundKeys, 3);
    drawBody(p, QRectF(28, 3, 44, 88), look.body, look.cornerRadius);
    drawSpeaker(p, QPointF(50, 9), 14);
    drawScreen(p, QRectF(33, 15, 34, 46), look.wallpaper, false);
    drawNavigation(p, QPointF(50, 75), 8, look.body, 14);
}

void drawPda(QPainter &p, const PhoneLook &look)
{
    p.setPen(QPen(QColor(90, 90, 90), 0.8));
    p.setBrush(QColor(200, 200, 205));
    p.drawRoundedRect(QRectF(82, 14, 3.5, 100), 1.5, 1.5);
    drawBody(p, QRectF(16, 6, 64, 118), look.body, look.cornerRadius);
    drawSpeaker(p, QPointF(48, 11), 16);
    drawScreen(p, QRectF(22, 18, 52, 80), look.wallpaper, true);
    drawNavigation(p, QPointF(48, 111), 6.5, look.body, 17);
}

void addNoise(QImage &image, Random &random, int amplitude)
{
    if (amplitude <= 0)
        return;
    // A random byte times span, shifted right by 8, falls in 0 to 2 * amplitude. For amplitude 10
    // the span is 21: byte 0 gives -10, 128 gives 0 and 255 gives 20 - 10 = 10. One random number
    // serves a whole pixel, a separate byte for each channel.
    const int span = 2 * amplitude + 1;
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const std::uint32_t r = random.next();
            const auto shift = [&](int channel, int part) {
                return std::clamp(channel + int(((r >> part) & 0xff) * span >> 8) - amplitude, 0,
                                  255);
            };
            row[x] =
                qRgb(shift(qRed(row[x]), 0), shift(qGreen(row[x]), 8), shift(qBlue(row[x]), 16));
        }
    }
}

QByteArray noisyPhoto(const PhoneLook &look, const QSize &size, int amplitude, Random &random)
{
    // Noise goes in before encoding because JPEG compresses smooth areas well and noise badly;
    // that is what makes the amplitude a control for the number of bytes.
    QImage image = drawPhone(look, size);
    addNoise(image, random, amplitude);
    return jpegBytes(image);
}

} // namespace

QImage drawPhone(const PhoneLook &look, const QSize &size)
{
    // The pixels are undefined until the background fill covers the whole image. addNoise depends
    // on this 32-bit format when it reads the rows as QRgb.
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The drawing functions use the coordinates of photoSize whatever size is asked for. Width and
    // height scale separately, so a size of other proportions stretches the phone.
    p.scale(qreal(size.width()) / photoSize.width(), qreal(size.height()) / photoSize.height());
    QLinearGradient background(QPointF(0, 0), QPointF(0, photoSize.height()));
    background.setColorAt(0, QColor(252, 252, 252));
    background.setColorAt(1, QColor(228, 228, 232));
    p.fillRect(QRect(QPoint(0, 0), photoSize), background);
    // The antenna comes before the body, which then hides its lower end.
    if (look.antenna)
        drawAntenna(p, look.body);
    switch (look.shape) {
    case BodyShape::Bar:
        drawBar(p, look);
        break;
    case BodyShape::Flip:
        drawFlip(p, look);
        break;
    case BodyShape::Slider:
        drawSlider(p, look);
        break;
    case BodyShape::Pda:
        drawPda(p, look);
        break;
    }
    return image;
}

PhoneLook randomLook(Random &random)
{
    const BodyShape shapes[] = {BodyShape::Bar, BodyShape::Flip, BodyShape::Slider, BodyShape::Pda};
    PhoneLook look;
    look.shape = shapes[random.below(4)];
    look.body = QColor::fromHsv(random.below(360), random.between(0, 200), random.between(40, 220));
    look.wallpaper = QColor::fromHsv(random.below(360), 160, 200);
    look.antenna = random.chance(20);
    look.roundKeys = random.chance(50);
    look.cornerRadius = random.between(4, 12);
    return look;
}

QByteArray jpegBytes(const QImage &image, int quality)
{
    // The buffer writes straight into bytes, so bytes is declared first and outlives both the
    // buffer and the writer.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(image))
        throw AppError(u"Cannot encode a JPEG photo: %1"_s.arg(writer.errorString()));
    return bytes;
}

NoisyPhotoMaker::NoisyPhotoMaker(int targetBytes, QSize fixedSize)
{
    const PhoneLook sample;
    const auto bytesAt = [&](const QSize &size, int amplitude) {
        // Each trial starts a new generator from the same seed, so results differ only through the
        // size and the amplitude, not through a different run of noise.
        Random random(1);
        return qsizetype(noisyPhoto(sample, size, amplitude, random).size());
    };
    constexpr int maxAmplitude = 128;
    if (fixedSize.isValid())
        m_size = fixedSize;
    // First the image size, so that the target lies between the plain and the noisiest photo.
    for (int round = 0; round < 12 && !fixedSize.isValid(); ++round) {
        const qsizetype plain = bytesAt(m_size, 0);
        const qsizetype noisiest = bytesAt(m_size, maxAmplitude);
        // The byte count grows roughly with the number of pixels, so each side changes by the
        // square root of the ratio. If the noisiest photo has 10000 bytes and the target is 40000,
        // the scale is 2. A target already between the two measurements leaves it at 1 and ends
        // the search.
        qreal scale = 1;
        if (targetBytes < plain)
            scale = std::sqrt(qreal(targetBytes) / plain);
        else if (targetBytes > noisiest)
            scale = std::sqrt(qreal(targetBytes) / noisiest);
        if (std::abs(scale - 1) < 0.02)
            break;
        // Rounding may give the same size again, and further rounds would only repeat the
        // measurement. The floor of 8 by 8 keeps a tiny target from shrinking the image to
        // nothing.
        const QSize next = (QSizeF(m_size) * scale).toSize().expandedTo(QSize(8, 8));
        if (next == m_size)
            break;
        m_size = next;
    }
    // Then the noise, by halving the range of amplitudes.
    int low = 0;
    // The search looks for the smallest amplitude whose photo reaches the target, taking it that
    // more noise means more bytes. If even the noisiest photo is too small, which a fixed size can
    // cause, the result stays at maxAmplitude; if the plain one is already large enough, it is 0.
    int high = maxAmplitude;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (bytesAt(m_size, middle) < targetBytes)
            low = middle + 1;
        else
            high = middle;
    }
    m_amplitude = low;
}

QByteArray NoisyPhotoMaker::make(Random &random) const
{
    // The size and amplitude were fitted to the sample look, so the byte count of a random look
    // comes near the target rather than meeting it exactly. The look and the noise draw from the
    // same generator, the look first.
    return noisyPhoto(randomLook(random), m_size, m_amplitude, random);
}
