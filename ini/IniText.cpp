#include "ini/IniText.h"

#include "ini/IniFiles.h"
#include "toolkit/text/Error.h"
#include "toolkit/text/Files.h"
#include "toolkit/text/Text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <limits>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ini {

std::optional<QByteArrayView> sectionNameOf(QByteArrayView trimmedLine)
{
    if (trimmedLine.size() < 2 || !trimmedLine.startsWith('[') || !trimmedLine.endsWith(']'))
        return std::nullopt;
    // "[ main ]" gives "main", and "[]" gives an empty name, which still counts as a section.
    return text::trimmedView(trimmedLine.sliced(1, trimmedLine.size() - 2));
}

QByteArray readWholeFile(const QString &fileName)
{
    QByteArray content;
    ini::readWholeFile(fileName, content, files::Known::Nothing);
    return content;
}

void readWholeFile(const QString &fileName, QByteArray &buffer, files::Known known)
{
    if (const auto failure = files::readWholeFile(fileName, buffer, known))
        raiseUnlessAbsent(fileName, *failure);
}

void raiseUnlessAbsent(const QString &fileName, const files::Failure &failure)
{
    const int code = failure.code;
    // ENOTDIR means that a parent in the path is not a folder, so the file cannot exist either.
    if (code == ENOENT || code == ENOTDIR || code == EISDIR)
        return;
    throw AppError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, failure.reason));
}

QString writeWholeFile(const QString &fileName, const QByteArray &content)
{
    const auto failure = files::replaceFile(fileName, content);
    return failure ? failure->reason : QString();
}

// The sign comes before the base prefix, so "-$10" is -16. On failure value keeps what it held.
bool parseInteger(const QByteArray &textValue, int &value)
{
    QByteArray digits = textValue;
    bool negative = false;
    if (digits.startsWith('-') || digits.startsWith('+')) {
        negative = digits.startsWith('-');
        digits = digits.mid(1);
    }
    int base = 10;
    if (digits.startsWith('$')) {
        base = 16;
        digits = digits.mid(1);
    } else if (digits.startsWith("0x") || digits.startsWith("0X")) {
        base = 16;
        digits = digits.mid(2);
    }
    // Reached with nothing left by "", "-", "$" and "0x" alike.
    if (digits.isEmpty())
        return false;
    // Qt's conversions would also take surrounding spaces, a second sign or another "0x"; checking
    // each character first refuses texts such as "-+5" and "$0x10".
    for (const char c : digits) {
        const bool ok =
            base == 10 ? (c >= '0' && c <= '9') : std::isxdigit(static_cast<unsigned char>(c));
        if (!ok)
            return false;
    }
    bool ok = false;
    qint64 magnitude = 0;
    if (base == 16) {
        // Hexadecimal takes up to 32 bits and wraps into the signed range: "$FFFFFFFF" is -1.
        const quint64 raw = digits.toULongLong(&ok, 16);
        if (!ok || raw > 0xFFFFFFFFull)
            return false;
        magnitude = static_cast<qint32>(static_cast<quint32>(raw));
    } else {
        magnitude = digits.toLongLong(&ok, 10);
        if (!ok)
            return false;
    }
    // The digits carry no sign of their own, so negating cannot overflow 64 bits. The range check
    // then accepts "-2147483648" but refuses "2147483648", and also "-$80000000", whose wrapped
    // value becomes positive 2147483648.
    const qint64 result = negative ? -magnitude : magnitude;
    if (result < std::numeric_limits<int>::min() || result > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(result);
    return true;
}

// Only the first "=" divides the line: "a = b = c" is kept as "a=b = c". A line without one is
// kept unchanged.
QByteArray storedLine(QByteArrayView trimmedLine)
{
    const qsizetype eq = trimmedLine.indexOf('=');
    if (eq < 0)
        return trimmedLine.toByteArray();
    const QByteArrayView key = text::trimmedView(trimmedLine.first(eq));
    const QByteArrayView value = text::trimmedView(trimmedLine.sliced(eq + 1));
    QByteArray stored(key.size() + 1 + value.size(), Qt::Uninitialized);
    char *out = std::copy(key.begin(), key.end(), stored.data());
    *out++ = '=';
    std::copy(value.begin(), value.end(), out);
    return stored;
}

namespace {

// The byte that every pair of hexadecimal digits spells, indexed by the pair's two bytes, and
// NotAPair for every other pair: one look-up per decoded byte.
constexpr quint16 NotAPair = 0x100;

const std::array<quint16, 65536> &hexPairs()
{
    static const auto pairs = [] {
        std::array<int, 256> digit;
        digit.fill(-1);
        for (int d = 0; d < 10; ++d)
            digit['0' + d] = d;
        for (int d = 0; d < 6; ++d)
            digit['a' + d] = digit['A' + d] = 10 + d;
        // The table takes 128 KB, so it is built on the heap rather than on the calling thread's
        // stack.
        auto table = std::make_unique<std::array<quint16, 65536>>();
        for (int high = 0; high < 256; ++high) {
            for (int low = 0; low < 256; ++low)
                (*table)[high << 8 | low] = digit[high] < 0 || digit[low] < 0
                                                ? NotAPair
                                                : quint16(digit[high] << 4 | digit[low]);
        }
        return table;
    }();
    return *pairs;
}

#if defined(__SSE2__)
// The value of each of 16 hexadecimal digits; valid gets one bit per byte that is a digit.
__m128i nibbles(__m128i text, int &valid)
{
    // Bytes below "0" wrap round to large unsigned values, so the single unsigned comparison with
    // 9 tests both ends of the range: "/" becomes 255 and fails.
    const __m128i digit = _mm_sub_epi8(text, _mm_set1_epi8('0'));
    const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(digit, _mm_set1_epi8(9)), digit);
    // Setting bit 0x20 folds A-F onto a-f, and the same wrapping comparison then tests for 0 to 5.
    const __m128i letter =
        _mm_sub_epi8(_mm_or_si128(text, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
    const __m128i isLetter = _mm_cmpeq_epi8(_mm_min_epu8(letter, _mm_set1_epi8(5)), letter);
    valid = _mm_movemask_epi8(_mm_or_si128(isDigit, isLetter));
    // No byte matches both masks, so the OR merely picks one result: "C" gives 2 + 10 = 12. Other
    // bytes give 0, which only valid tells apart from a real zero.
    return _mm_or_si128(_mm_and_si128(digit, isDigit),
                        _mm_and_si128(_mm_add_epi8(letter, _mm_set1_epi8(10)), isLetter));
}

// Each pair of nibbles (high first) as one byte in the low half of its 16-bit lane.
__m128i pairedNibbles(__m128i values)
{
    // In a little-endian lane the first digit is the low byte. "4A" loads as 0x0A04: the low byte
    // shifted left gives 0x40, the high byte shifted down gives 0x0A, together 0x4A.
    return _mm_or_si128(_mm_slli_epi16(_mm_and_si128(values, _mm_set1_epi16(0x00ff)), 4),
                        _mm_srli_epi16(values, 8));
}

// Decodes whole blocks of 32 digits as long as they are all digits; returns the bytes done.
qsizetype decodeHexBlocks(const uchar *in, uchar *out, qsizetype bytes)
{
    qsizetype done = 0;
    for (; done + 16 <= bytes; done += 16, in += 32) {
        int validFirst = 0;
        int validSecond = 0;
        const __m128i first =
            nibbles(_mm_loadu_si128(reinterpret_cast<const __m128i *>(in)), validFirst);
        const __m128i second =
            nibbles(_mm_loadu_si128(reinterpret_cast<const __m128i *>(in + 16)), validSecond);
        // One bad digit drops the whole block before anything is stored; the pair loop in
        // decodeHex then decodes the good pairs in front of it.
        if ((validFirst & validSecond) != 0xffff)
            break;
        // Every lane is at most 0xFF, so the saturating pack changes no value, and it puts the
        // bytes of first before those of second.
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + done),
                         _mm_packus_epi16(pairedNibbles(first), pairedNibbles(second)));
    }
    return done;
}
#else
qsizetype decodeHexBlocks(const uchar *, uchar *, qsizetype)
{
    // Without SSE2 no block is done, and the pair loop decodes everything from the start.
    return 0;
}
#endif

} // namespace

qsizetype decodeHex(QByteArrayView textValue, char *output)
{
    // Halving drops an odd last digit: "4A4" decodes to one byte.
    const qsizetype pairCount = textValue.size() / 2;
    auto *out = reinterpret_cast<uchar *>(output);
    const auto *in = reinterpret_cast<const uchar *>(textValue.data());
    // Blocks of digits go 16 bytes at a time; the pairs after them, up to the first that is not
    // two digits, one at a time.
    qsizetype decoded = decodeHexBlocks(in, out, pairCount);
    const std::array<quint16, 65536> &pairs = hexPairs();
    for (in += 2 * decoded; decoded < pairCount; ++decoded, in += 2) {
        const quint16 byte = pairs[in[0] << 8 | in[1]];
        if (byte == NotAPair)
            break;
        out[decoded] = uchar(byte);
    }
    return decoded;
}

QByteArray decodeHex(QByteArrayView textValue)
{
    QByteArray bytes(textValue.size() / 2, Qt::Uninitialized);
    const qsizetype decoded = decodeHex(textValue, bytes.data());
    // The buffer starts uninitialized, so the part after an early stop must be cut off: "4Axx41"
    // has room for three bytes and returns one.
    if (decoded < bytes.size())
        bytes.truncate(decoded);
    return bytes;
}

} // namespace ini
