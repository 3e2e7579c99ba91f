// The photo: header read, then decode, on arbitrary bytes. A photo is either empty or has a size
// within the bound, and its decoded image, when there is one, has that size.

#include "FuzzSupport.h"
#include "catalogue/Photo.h"

constexpr qint64 DecodedPixels = 300'000;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytes(data, size);
    TJpegPhoto photo;
    photo.setDecodeForSpeed(size % 2 == 0);
    const bool valid = photo.loadFromBytes(bytes);
    if (!valid || bytes.isEmpty()) {
        FUZZ_EXPECT(photo.isEmpty() && photo.image().isNull());
        return 0;
    }
    FUZZ_EXPECT(photo.width() > 0 && photo.height() > 0);
    // Every photo accepted fits a prepared page, so it prints.
    FUZZ_EXPECT(TJpegPhoto::isAcceptedSize(photo.size()));
    FUZZ_EXPECT(report::fitsPreparedPage(photo.size(), photo.bytes().size()));
    // Decoding a picture that really is tens of megapixels is correct but slow; the fuzzer's time
    // is better spent on many small ones.
    if (qint64(photo.width()) * photo.height() > DecodedPixels)
        return 0;
    const QImage image = photo.image();
    FUZZ_EXPECT(image.isNull() || image.size() == photo.size());
    FUZZ_EXPECT(photo.isDecoded() && photo.image().cacheKey() == image.cacheKey());
    return 0;
}
