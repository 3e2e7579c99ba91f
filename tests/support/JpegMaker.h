#pragma once

// Test pictures made at run time with libjpeg's encoder, so no binary fixture is needed.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <cstdio>
#include <jpeglib.h>

enum class JpegKind { Rgb, Progressive, Grayscale, Cmyk };

// A reddish picture (grey for Grayscale) with a faint pattern, so that its scans carry data.
QByteArray makeJpeg(int width, int height, JpegKind kind = JpegKind::Rgb);

// The bytes with the size in the frame header replaced.
QByteArray withDeclaredSize(QByteArray jpeg, int width, int height);

// The picture as libjpeg decodes it in its plain way, RGB888 (Grayscale8 for grey), without the
// photo class; fast as TJpegPhoto::setDecodeForSpeed.
QImage plainDecode(const QByteArray &jpeg, bool fast);

// A JPEG of one colour, as Qt's own writer makes it at quality 100.
QByteArray solidJpeg(const QSize &size, const QColor &color);
