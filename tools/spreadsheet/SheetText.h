#pragma once

// Text that comes from a spreadsheet, on its way into a catalogue whose every file is
// Windows-1251, and the file names made from it.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class QIODevice;

namespace sheet {

enum class Encoding { Utf8, Cp1251 };

// UTF-8 when the text starts with its byte-order mark or is valid UTF-8 throughout (a text of
// ASCII alone included), Windows-1251 otherwise.
struct DetectedEncoding {
    Encoding encoding = Encoding::Utf8;
    bool byteOrderMark = false; // three bytes to skip
};
// Reads the device from where it stands to its end; the caller seeks back.
DetectedEncoding detectEncoding(QIODevice &device);
DetectedEncoding detectEncoding(QByteArrayView text);
bool startsWithByteOrderMark(QByteArrayView text);

// A cell's text as the program's text: in Windows-1251, a line break (CR LF, LF or CR) and
// every other control character but the tab turned into a space (a data file is made of lines,
// and its reader ends it at a NUL), a character that Windows-1251 lacks into its plain
// equivalent where one exists (dashes and hyphens, quotes and primes, spaces, letters with
// accents, fractions…) and into '?' otherwise. Windows-1251 text keeps its bytes but for the
// control characters. changed tells whether anything was turned.
QByteArray toProgramText(QByteArrayView cell, Encoding encoding, bool *changed = nullptr);
// The same for text already decoded.
QByteArray toProgramText(const QString &text, bool *changed = nullptr);
// A cell's text decoded for the screen and for file names; invalid UTF-8 becomes U+FFFD.
QString decoded(QByteArrayView cell, Encoding encoding);

// A file name made of the model name's letters and digits in lower case, Cyrillic ones
// transliterated, every run of other characters one '-', without '-' at either end, at most
// maxBytes long (cut at the end); "phone" when nothing is left.
QByteArray transliterated(const QByteArray &cp1251, qsizetype maxBytes);

} // namespace sheet
