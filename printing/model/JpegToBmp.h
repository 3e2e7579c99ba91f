#pragma once

// The photo side files of the comparison report: a phone's JPEG bytes as "temp.jpg" and their
// decoded picture as a Windows bitmap "temp.bmp", both in the program's folder.

#include <QByteArray>
#include <QImage>
#include <QString>

// The picture as a Windows BMP file (24 bits a pixel, rows bottom up); a null picture gives no
// bytes.
QByteArray WindowsBmp(const QImage &picture);

// Reads the JPEG file fileName, decodes it and writes the picture as a Windows BMP file named
// fileName with its extension changed to ".bmp", replacing any file of that name. Bytes that do
// not decode leave an empty file of that name, which no reader takes for a picture. A file that
// cannot be read or written raises AppError.
void JpegToBmp(const QString &fileName);

// fileName with its extension, if any, changed to ".bmp".
QString BmpFileName(const QString &fileName);
