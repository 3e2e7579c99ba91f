/*
 * Takes the first run of ASCII digits, then an optional fraction, and last looks back at most two
 * bytes for a minus sign.
 */
#include "listwindow/ValueNumber.h"

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isWordChar(char c)
{
    // In 1251 the bytes from 0xC0 up are Cyrillic letters, and 0xA8 and 0xB8 are Ё and ё.
    const auto u = static_cast<unsigned char>(c);
    return isDigit(c) || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u >= 0xC0 ||
           u == 0xA8 || u == 0xB8;
}

qsizetype digitsEnd(const QByteArray &value, qsizetype from)
{
    while (from < value.size() && isDigit(value[from]))
        ++from;
    return from;
}

} // namespace

std::optional<ValueNumber> firstNumber(const QByteArray &value)
{
    qsizetype start = 0;
    while (start < value.size() && !isDigit(value[start]))
        ++start;
    if (start == value.size())
        return std::nullopt;
    qsizetype end = digitsEnd(value, start);
    QByteArray digits = value.mid(start, end - start);
    // The separator counts only with a digit behind it: "300." gives 300 with end 3, "4,7" gives
    // 4.7 with end 3.
    if (end + 1 < value.size() && (value[end] == ',' || value[end] == '.') &&
        isDigit(value[end + 1])) {
        const qsizetype fractionEnd = digitsEnd(value, end + 1);
        digits += '.' + value.mid(end + 1, fractionEnd - end - 1);
        end = fractionEnd;
    }
    const bool negative =
        start > 0 && value[start - 1] == '-' && (start < 2 || !isWordChar(value[start - 2]));
    const double number = digits.toDouble();
    return ValueNumber{negative ? -number : number, end};
}
