#pragma once

// The number a value carries: its first number, with a decimal comma or point ("4,7 дюйма",
// "до 300 часов", "1 800 руб." reads 1). A minus sign counts only directly before the digits and
// not after a letter or digit ("-20 °C" is negative, "Wi-Fi 6" is 6).

#include <QByteArray>
#include <optional>

struct ValueNumber {
    double number = 0;
    qsizetype end = 0; // the position just after the number's last digit
};

std::optional<ValueNumber> firstNumber(const QByteArray &value);
