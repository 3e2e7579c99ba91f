/*
 * Decodes a JPEG file and stores it beside the original as a bitmap.
 */
#include "printing/model/JpegToBmp.h"

#include "catalogue/Files.h"
#include "catalogue/Photo.h"

#include <QBuffer>
#include <QFileInfo>

QByteArray WindowsBmp(const QImage &picture)
{
    if (picture.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // One fixed pixel format, so greyscale photos are not written with a palette.
    picture.convertToFormat(QImage::Format_RGB32).save(&buffer, "BMP");
    return bytes;
}

QString BmpFileName(const QString &fileName)
{
    const QFileInfo info(fileName);
    // Only the last extension goes: "a.b.jpg" becomes "a.b.bmp", while a name without one just
    // gains ".bmp".
    const QString suffix = info.suffix();
    const QString stem =
        suffix.isEmpty() ? fileName : fileName.left(fileName.size() - suffix.size() - 1);
    return stem + QStringLiteral(".bmp");
}

void JpegToBmp(const QString &fileName)
{
    TJpegPhoto photo;
    photo.setDecodeForSpeed(true);
    photo.loadFromBytes(catalogue::readFile(fileName));
    catalogue::writeScratchFile(BmpFileName(fileName), WindowsBmp(photo.image()));
}
