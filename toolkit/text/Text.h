#pragma once

// Rules for the program's text. Model text is Windows-1251 bytes in QByteArray; it turns into
// QString only where it meets the screen or a file name of the operating system.

#include <QByteArray>
#include <QByteArrayView>
#include <QCollatorSortKey>
#include <QString>

namespace text {

// 1251 bytes to screen text and back; characters 1251 cannot hold become '?'.
QString toScreen(const QByteArray &cp1251);
QByteArray fromScreen(const QString &screen);

// A constant of the program's own (written in UTF-8 source) as 1251 bytes.
QByteArray cp(const char *utf8);

// Codes 0 to 32 are blanks; 160 (no-break space) is not.
inline bool isBlank(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

// Blanks removed at both ends. Inline: loaders trim every line of every file.
QByteArray trimmed(const QByteArray &s);
inline QByteArrayView trimmedView(QByteArrayView s)
{
    const char *begin = s.data();
    const char *end = begin + s.size();
    while (begin < end && isBlank(*begin))
        ++begin;
    while (end > begin && isBlank(end[-1]))
        --end;
    return QByteArrayView(begin, end - begin);
}
QByteArray trimmedLeft(const QByteArray &s);
QByteArray trimmedRight(const QByteArray &s);

// Comparison kind used for model and field names: only Latin a-z are raised.
QByteArray upperLatin(const QByteArray &s);
bool equalsLatinCase(const QByteArray &a, const QByteArray &b);

// Comparison kind used for item lists, INI section and key names: case ignored for every 1251
// letter, Latin and Cyrillic, ё/Ё included.
QByteArray upperAll(const QByteArray &s);
QByteArray lowerAll(const QByteArray &s);
bool equalsIgnoreCase(QByteArrayView a, QByteArrayView b);
// A hash that agrees with equalsIgnoreCase: texts it finds equal hash alike.
size_t hashIgnoreCase(QByteArrayView s, size_t seed = 0);

// Sorting: the user's locale collation, case-insensitive. Negative, zero or positive.
int collate(const QByteArray &a, const QByteArray &b);
// The key of a text in that same order: keys compare as collate compares their texts. For
// sorting many texts, where converting and collating each pair again would dominate.
QCollatorSortKey collationKey(const QByteArray &s);

} // namespace text
