#pragma once

// Two helpers over 1251 text: the repeated replacement of a text inside a text, and a two-way
// choice of texts.

#include <QByteArray>

// Every occurrence of searched replaced: the first occurrence is replaced again and again,
// each time searching from the start, until none is left, so occurrences that a replacement
// forms with its surroundings go as well (" Кб" by "Кб" removes a whole run of spaces). A
// replacement that holds the searched text would leave an occurrence after every step; each
// occurrence of the given text is then replaced once, from left to right. An empty searched
// text changes nothing. Steps that would not end raise AppError instead of returning: a text
// that grows past 16 times its length plus 64 KB, or one that comes back to an earlier form
// ("aab" with "ab" by "ba").
QByteArray ReplaceAll(const QByteArray &text, const QByteArray &searched,
                      const QByteArray &replacement);
QByteArray ChooseText(bool condition, const QByteArray &whenTrue, const QByteArray &whenFalse);
