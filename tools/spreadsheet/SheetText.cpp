/*
 * Turns spreadsheet cells into Windows-1251 bytes and into ASCII file names, after telling which
 * of two encodings the text is in. Detection runs first, because its answer is the encoding that
 * decoding and conversion are given. A UTF-8 cell tries a direct byte-to-byte path and falls back
 * to a QString conversion, which looks each character up in the code page, then in a table of
 * equivalents, then strips its accents. A Windows-1251 cell is only rid of control characters.
 * File names start from the converted bytes. The lookup tables are static, built on first use and
 * only read afterwards, so threads can share them.
 */
#include "tools/spreadsheet/SheetText.h"

#include "toolkit/Text.h"

#include <QHash>
#include <QIODevice>

#include <optional>

namespace sheet {

namespace {

// The state of a UTF-8 check that takes the text piece by piece.
class Utf8Check {
public:
    // A character may be split between two pieces: m_pending carries the continuation bytes still
    // owed into the next call. After the first bad byte the verdict is final and later pieces
    // cannot restore it.
    void take(QByteArrayView piece)
    {
        for (const char c : piece) {
            const auto b = static_cast<unsigned char>(c);
            if (m_pending > 0) {
                m_valid = m_valid && (b & 0xC0) == 0x80;
                --m_pending;
            } else if (b >= 0x80) {
                // A byte that cannot lead a character also gets a count here, which does not
                // matter since the next line makes the text invalid. Windows-1251 "Пр" is CF F0:
                // CF asks for one continuation byte, F0 is not one, so the check fails.
                m_pending = b >= 0xC2 && b <= 0xDF ? 1 : b >= 0xE0 && b <= 0xEF ? 2 : 3;
                m_valid = m_valid && b >= 0xC2 && b <= 0xF4;
            }
            if (!m_valid)
                return;
        }
    }
    // A text that ends in the middle of a character is not valid, so ask only after the last
    // piece.
    bool valid() const { return m_valid && m_pending == 0; }

private:
    bool m_valid = true;
    int m_pending = 0;
};

const QByteArray &byteOrderMark()
{
    static const QByteArray mark("\xEF\xBB\xBF");
    return mark;
}

// Characters Windows-1251 lacks and what they become.
const QHash<char16_t, QByteArray> &plainEquivalents()
{
    static const QHash<char16_t, QByteArray> table = [] {
        QHash<char16_t, QByteArray> t;
        for (const char16_t dash :
             {u'\u2010', u'\u2011', u'\u2012', u'\u2015', u'\u2043', u'\u2212', u'\u2E3A',
              u'\u2E3B', u'\uFE58', u'\uFE63', u'\uFF0D'})
            t.insert(dash, "-");
        for (const char16_t quote :
             {u'\u201B', u'\u2032', u'\u2035', u'\u00B4', u'\u02B9', u'\u02BC', u'\uFF07'})
            t.insert(quote, "'");
        for (const char16_t quote : {u'\u201F', u'\u2033', u'\u2036', u'\u02BA', u'\uFF02'})
            t.insert(quote, "\"");
        for (char16_t space = 0x2000; space <= 0x200A; ++space)
            t.insert(space, " ");
        for (const char16_t space : {u'\u202F', u'\u205F', u'\u3000', u'\u1680'})
            t.insert(space, " ");
        // An empty equivalent drops the character, which still counts as a change to the text.
        for (const char16_t invisible : {u'\u200B', u'\u200C', u'\u200D', u'\u2060', u'\uFEFF'})
            t.insert(invisible, "");
        t.insert(u'\u2024', ".");
        t.insert(u'\u2025', "..");
        t.insert(u'\u00D7', "x");
        t.insert(u'\u00F7', "/");
        t.insert(u'\u2044', "/");
        t.insert(u'\u2215', "/");
        t.insert(u'\u2264', "<=");
        t.insert(u'\u2265', ">=");
        // Needed although the character decomposes: without its accent-like stroke it would become
        // "=", the opposite meaning.
        t.insert(u'\u2260', "!=");
        t.insert(u'\u2248', "~");
        t.insert(u'\u00B9', "1");
        t.insert(u'\u00B2', "2");
        t.insert(u'\u00B3', "3");
        t.insert(u'\u00BC', "1/4");
        t.insert(u'\u00BD', "1/2");
        t.insert(u'\u00BE', "3/4");
        t.insert(u'\u2153', "1/3");
        t.insert(u'\u2154', "2/3");
        t.insert(u'\u2022', "*");
        t.insert(u'\u20BD', text::cp("руб."));
        return t;
    }();
    return table;
}

// Windows-1251's byte of each character it holds.
const QHash<char16_t, char> &codePage()
{
    // Inverts the program's own decoder by decoding each byte once, so both directions agree. A
    // byte that decodes to '?' is left out unless it is '?' itself; otherwise a real question mark
    // could be written as that byte.
    static const QHash<char16_t, char> table = [] {
        QHash<char16_t, char> t;
        for (int b = 0; b < 256; ++b) {
            const QString ch = text::toScreen(QByteArray(1, char(b)));
            if (ch.size() == 1 && (ch.at(0) != u'?' || b == '?'))
                t.insert(ch.at(0).unicode(), char(b));
        }
        return t;
    }();
    return table;
}

bool isControl(char16_t c)
{
    return (c < 0x20 && c != u'\t') || c == 0x7F;
}

// The letters of a character without its accents, where Windows-1251 holds them all.
std::optional<QByteArray> withoutAccents(QChar c)
{
    // Compatibility decomposition splits é into e and a combining accent, which is skipped, and a
    // ligature such as ﬁ into "fi". One part outside the code page rejects the whole character, so
    // no half of it is written.
    const QString parts = QString(c).normalized(QString::NormalizationForm_KD);
    QByteArray out;
    for (const QChar part : parts) {
        if (part.category() == QChar::Mark_NonSpacing)
            continue;
        const auto byte = codePage().constFind(part.unicode());
        if (byte == codePage().cend() || isControl(part.unicode()))
            return std::nullopt;
        out += *byte;
    }
    if (out.isEmpty())
        return std::nullopt;
    return out;
}

QByteArray plainEquivalent(QChar c)
{
    // The table goes before decomposition, which gives worse results for some entries: ½ would
    // become 1, U+2044 and 2, and fail on the fraction slash.
    const auto equivalent = plainEquivalents().constFind(c.unicode());
    if (equivalent != plainEquivalents().cend())
        return *equivalent;
    return withoutAccents(c).value_or(QByteArray(1, '?'));
}

} // namespace

bool startsWithByteOrderMark(QByteArrayView text)
{
    return text.startsWith(byteOrderMark());
}

DetectedEncoding detectEncoding(QByteArrayView text)
{
    if (startsWithByteOrderMark(text))
        return {Encoding::Utf8, true};
    // The text must be whole: a sample cut inside a UTF-8 character would be taken for
    // Windows-1251. Empty text counts as UTF-8.
    Utf8Check check;
    check.take(text);
    return {check.valid() ? Encoding::Utf8 : Encoding::Cp1251, false};
}

DetectedEncoding detectEncoding(QIODevice &device)
{
    QByteArray piece = device.read(64 << 10);
    if (startsWithByteOrderMark(piece))
        return {Encoding::Utf8, true};
    Utf8Check check;
    // Stops reading at the first invalid byte, so the device may be left short of its end.
    while (!piece.isEmpty() && check.valid()) {
        check.take(piece);
        piece = device.read(64 << 10);
    }
    return {check.valid() ? Encoding::Utf8 : Encoding::Cp1251, false};
}

QString decoded(QByteArrayView cell, Encoding encoding)
{
    return encoding == Encoding::Utf8 ? QString::fromUtf8(cell)
                                      : text::toScreen(cell.toByteArray());
}

QByteArray toProgramText(const QString &text, bool *changed)
{
    QByteArray out;
    out.reserve(text.size());
    bool turned = false;
    const auto &page = codePage();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x80 && !isControl(c.unicode())) {
            out += char(c.unicode());
        } else if (isControl(c.unicode())) {
            out += ' ';
            // CR LF gives one space, not two: "a\r\nb" becomes "a b".
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            turned = true;
        } else if (const auto byte = page.constFind(c.unicode()); byte != page.cend()) {
            // Characters the code page holds are not a change, so turned stays as it was.
            out += *byte;
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            // A character outside the basic plane takes two QChars; both are consumed here to give
            // one '?'.
            out += '?';
            ++i;
            turned = true;
        } else {
            out += plainEquivalent(c);
            turned = true;
        }
    }
    if (changed)
        *changed = turned;
    return out;
}

namespace {

// The common UTF-8 cell, ASCII and the Russian alphabet, converted without decoding it into a
// QString first; none when it holds anything else.
std::optional<QByteArray> fromPlainUtf8(QByteArrayView cell)
{
    // Each character written takes one byte and was read from one or two, so the cell's size is
    // always enough room.
    QByteArray out(cell.size(), Qt::Uninitialized);
    char *to = out.data();
    const auto *p = reinterpret_cast<const unsigned char *>(cell.data());
    const auto *const end = p + cell.size();
    while (p < end) {
        const unsigned char b = *p;
        if (b < 0x80) {
            if (isControl(b))
                return std::nullopt;
            *to++ = char(b);
            ++p;
            continue;
        }
        if ((b != 0xD0 && b != 0xD1) || p + 1 == end || (p[1] & 0xC0) != 0x80)
            return std::nullopt;
        // D0 90 gives 0x410, А, written as C0; D1 8F gives 0x44F, я, written as FF. Ё and ё lie
        // outside that run in both encodings and are mapped separately.
        const int code = ((b & 0x1F) << 6) | (p[1] & 0x3F);
        if (code >= 0x410 && code <= 0x44F)
            *to++ = char(0xC0 + code - 0x410);
        else if (code == 0x401)
            *to++ = char(0xA8);
        else if (code == 0x451)
            *to++ = char(0xB8);
        else
            return std::nullopt;
        p += 2;
    }
    out.truncate(to - out.constData());
    return out;
}

} // namespace

QByteArray toProgramText(QByteArrayView cell, Encoding encoding, bool *changed)
{
    if (encoding == Encoding::Utf8) {
        if (std::optional<QByteArray> plain = fromPlainUtf8(cell)) {
            // Set on every path when given, so the caller need not initialise it.
            if (changed)
                *changed = false;
            return *std::move(plain);
        }
        return toProgramText(QString::fromUtf8(cell), changed);
    }
    QByteArray out = cell.toByteArray();
    bool turned = false;
    qsizetype kept = 0;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const char c = out.at(i);
        if (!isControl(static_cast<unsigned char>(c))) {
            // Compacts in place: kept never passes i, so no byte is overwritten before it is read.
            out[kept++] = c;
            continue;
        }
        turned = true;
        out[kept++] = ' ';
        if (c == '\r' && i + 1 < out.size() && out.at(i + 1) == '\n')
            ++i;
    }
    out.truncate(kept);
    if (changed)
        *changed = turned;
    return out;
}

// Different names can give the same result, as "Nokia 3310" and "nokia-3310" do, so it is not a
// unique key.
QByteArray transliterated(const QByteArray &cp1251, qsizetype maxBytes)
{
    static const QHash<char16_t, const char *> cyrillic = {
        {u'а', "a"},  {u'б', "b"},  {u'в', "v"},    {u'г', "g"},  {u'д', "d"},  {u'е', "e"},
        {u'ё', "e"},  {u'ж', "zh"}, {u'з', "z"},    {u'и', "i"},  {u'й', "y"},  {u'к', "k"},
        {u'л', "l"},  {u'м', "m"},  {u'н', "n"},    {u'о', "o"},  {u'п', "p"},  {u'р', "r"},
        {u'с', "s"},  {u'т', "t"},  {u'у', "u"},    {u'ф', "f"},  {u'х', "kh"}, {u'ц', "ts"},
        {u'ч', "ch"}, {u'ш', "sh"}, {u'щ', "shch"}, {u'ъ', ""},   {u'ы', "y"},  {u'ь', ""},
        {u'э', "e"},  {u'ю', "yu"}, {u'я', "ya"},   {u'і', "i"},  {u'ї', "yi"}, {u'є', "ye"},
        {u'ґ', "g"},  {u'ў', "u"},  {u'ј', "j"},    {u'љ', "lj"}, {u'њ', "nj"}, {u'ђ', "dj"},
        {u'ћ', "c"},  {u'џ', "dz"}, {u'ѓ', "g"},    {u'ќ', "k"},  {u'ѕ', "dz"},
    };
    QByteArray out;
    bool gap = false;
    const auto add = [&](const QByteArray &part) {
        // The hard and soft signs add nothing and leave a waiting gap as it is, so "объект"
        // becomes "obekt" with no '-' inside.
        if (part.isEmpty())
            return;
        // The '-' is written only when a letter or digit follows, which merges runs and keeps both
        // ends clear: "Galaxy S21+ (чёрный)" becomes "galaxy-s21-chernyy".
        if (gap && !out.isEmpty())
            out += '-';
        gap = false;
        out += part;
    };
    for (const QChar c : text::toScreen(cp1251).toLower()) {
        const char16_t u = c.unicode();
        if ((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9')) {
            add(QByteArray(1, char(u)));
        } else if (const auto latin = cyrillic.constFind(u); latin != cyrillic.cend()) {
            add(QByteArray(*latin));
        } else {
            gap = true;
        }
    }
    // The text is ASCII by now, so the cut cannot split a character, though it can shorten a group
    // such as "shch". It can also end on a '-', hence the loop: "nokia-3310" cut to 6 gives
    // "nokia".
    out.truncate(maxBytes);
    while (out.endsWith('-'))
        out.chop(1);
    return out.isEmpty() ? QByteArrayLiteral("phone") : out;
}

} // namespace sheet
