#pragma once

// The number a catalogue value carries, read one way wherever values are taken as numbers (the
// filter's "от"/"до" ranges, the order of the comparison, the sorted tick lists).
//
// The first run of ASCII digits in the value counts, with what directly belongs to it:
// - a fraction after a decimal comma or point that is followed by a digit: "1,5" and "1.5" are
//   both 1.5; "5," is 5;
// - a minus sign directly in front of it that follows no letter or digit: "-20 °C" is -20,
//   "LTE-4" is 4.
// Nothing else is read: no thousands separators ("1 050" is 1), no exponents, no units ("1 Гб" is
// 1 and "1024 Мб" is 1024; they are not equated). So "до 300 часов" is 300, "2 x 1,3 ГГц" is 2,
// and "Nokia 3230" is 3230. A value without a digit has no number. A run too long for a double
// reads as infinity of its sign.

#include <QByteArrayView>
#include <optional>

std::optional<double> firstNumber(QByteArrayView value);

// The same number and where it ends: the position just after its last digit, for readers of what
// follows it (the unit of a value).
struct NumberInValue {
    double number = 0;
    qsizetype end = 0;
};
std::optional<NumberInValue> numberInValue(QByteArrayView value);
