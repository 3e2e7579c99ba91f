#pragma once

// A comparison-table value as the table shows it: the yes and no marks it carries and the text
// left once the marks are taken out. Two values look the same exactly when these are equal.

#include <QByteArray>
#include <QString>

struct ShownValue {
    bool yes = false;
    bool no = false;
    QByteArray text;
    friend bool operator==(const ShownValue &, const ShownValue &) = default;
};

ShownValue shownValue(const QByteArray &value);

// The value as words for the clipboard and screen readers: each mark becomes "Да" or "Нет".
QString valueInWords(const QByteArray &value);
