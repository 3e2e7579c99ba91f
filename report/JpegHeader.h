#pragma once

// What the PDF writer needs to know of a JPEG photo to put its bytes into the file as they are.

#include <QByteArray>
#include <optional>

namespace report {

struct JpegHeader {
    int width = 0;
    int height = 0;
    int components = 0;
    bool adobe = false; // the stream has Adobe's marker
};

// False for bytes that are not a JPEG stream whose header libjpeg can read.
bool readJpegHeader(const QByteArray &bytes, JpegHeader &header);

// The colour space entries of a JPEG image that PDF viewers decode as it is, or nothing.
std::optional<QByteArray> jpegColorEntries(const JpegHeader &header);

} // namespace report
