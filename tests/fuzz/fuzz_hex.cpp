// Hexadecimal photo text: the decoded bytes spell the longest valid prefix of the text.

#include "FuzzSupport.h"
#include "ini/IniFiles.h"

#include <cctype>

namespace {

bool isHexPair(const QByteArray &text, qsizetype at)
{
    return at + 1 < text.size() && std::isxdigit(static_cast<unsigned char>(text[at])) &&
           std::isxdigit(static_cast<unsigned char>(text[at + 1]));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray hex = fuzz::bytes(data, size);
    const QByteArray decoded = ini::decodeHex(hex);
    const qsizetype used = decoded.size() * 2;
    FUZZ_EXPECT(used <= hex.size());
    FUZZ_EXPECT(decoded.toHex() == hex.left(used).toLower());
    FUZZ_EXPECT(!isHexPair(hex, used));
    return 0;
}
