/*
 * Reads a JPEG's size and colour layout from its header without decoding pixels, and turns them
 * into PDF image entries. libjpeg reports errors by a long jump back into readJpegHeader, so the
 * clean-up there is explicit.
 */
#include "report/JpegHeader.h"

#include "toolkit/JpegErrors.h"

#include <csetjmp>

namespace report {
namespace {

// Plain data only: nothing here has a destructor that the jump could skip.
struct JpegHeaderReader {
    jpeg_decompress_struct info;
    jpeg::JumpingErrors errors;
};

} // namespace

bool readJpegHeader(const QByteArray &bytes, JpegHeader &header)
{
    JpegHeaderReader reader{};
    reader.info.err = jpeg::jumpingErrors(reader.errors);
    // Must be set before the first libjpeg call that can fail. Empty or broken bytes land here,
    // and header keeps its former values.
    if (setjmp(reader.errors.jump)) {
        jpeg_destroy_decompress(&reader.info);
        return false;
    }
    jpeg_create_decompress(&reader.info);
    jpeg_mem_src(&reader.info, reinterpret_cast<const unsigned char *>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    const bool read = jpeg_read_header(&reader.info, TRUE) == JPEG_HEADER_OK;
    if (read) {
        header.width = int(reader.info.image_width);
        header.height = int(reader.info.image_height);
        header.components = reader.info.num_components;
        header.adobe = reader.info.saw_Adobe_marker;
    }
    jpeg_destroy_decompress(&reader.info);
    return read;
}

std::optional<QByteArray> jpegColorEntries(const JpegHeader &header)
{
    // A default JpegHeader, with both sides 0, ends here.
    if (header.width <= 0 || header.height <= 0)
        return std::nullopt;
    if (header.components == 1)
        return QByteArray("/ColorSpace/DeviceGray");
    if (header.components == 3)
        return QByteArray("/ColorSpace/DeviceRGB");
    // The Decode pairs turn each range round, so a sample of 255 means no ink.
    if (header.components == 4)
        // Adobe's CMYK JPEGs hold the inks inverted.
        return QByteArray(header.adobe ? "/ColorSpace/DeviceCMYK/Decode[1 0 1 0 1 0 1 0]"
                                       : "/ColorSpace/DeviceCMYK");
    return std::nullopt;
}

} // namespace report
