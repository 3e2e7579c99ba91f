/*
 * Finds the first run of digits in a byte string and reads it as a number, with an optional
 * decimal part and minus sign. The scan compares bytes and from_chars ignores the locale, so the
 * result does not depend on regional settings.
 */
#include "listwindow/FirstNumber.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Latin letters, digits and the 1251 letters (ё, Ё and А to я).
bool isWordByte(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return isDigit(c) || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == 0xA8 ||
           u == 0xB8 || u >= 0xC0;
}

} // namespace

std::optional<double> firstNumber(QByteArrayView value)
{
    const std::optional<NumberInValue> read = numberInValue(value);
    return read ? std::optional(read->number) : std::nullopt;
}

std::optional<NumberInValue> numberInValue(QByteArrayView value)
{
    const qsizetype size = value.size();
    qsizetype start = 0;
    while (start < size && !isDigit(value[start]))
        ++start;
    if (start == size)
        return std::nullopt;
    // A hyphen joined to a word is no minus: "-5" gives -5, but "A-5" gives 5.
    const bool negative =
        start > 0 && value[start - 1] == '-' && (start == 1 || !isWordByte(value[start - 2]));

    std::string number;
    qsizetype i = start;
    while (i < size && isDigit(value[i]))
        number += value[i++];
    // The separator counts only before a digit: "3,5" gives 3.5, "3." gives 3 and "1.2.3" gives
    // 1.2.
    if (i + 1 < size && (value[i] == ',' || value[i] == '.') && isDigit(value[i + 1])) {
        number += '.';
        for (++i; i < size && isDigit(value[i]); ++i)
            number += value[i];
    }
    double result = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), result);
    if (error == std::errc::result_out_of_range)
        result = std::numeric_limits<double>::infinity();
    return NumberInValue{negative ? -result : result, i};
}
