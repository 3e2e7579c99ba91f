/*
 * Converts between windows-1251 bytes and Unicode, and trims, changes case, compares, hashes and
 * orders such bytes. One set of tables, built on first use and constant afterwards, serves the
 * conversions, upperAll, lowerAll, equalsIgnoreCase and hashIgnoreCase. The last two fold through
 * the same upper table, so that equal strings hash alike for one seed; they must change together.
 * Ordering converts with toScreen and asks one shared collator.
 */
#include "toolkit/text/Text.h"

#include <QCollator>
#include <QHash>
#include <QStringDecoder>
#include <array>

namespace text {
namespace {

struct CodePage {
    std::array<char16_t, 256> toUnicode{};
    QHash<char16_t, char> fromUnicode;
    // fromUnicode for the first 128 code points, which most texts are made of.
    std::array<char, 128> fromAscii{};
    std::array<char, 256> upper{};
    std::array<char, 256> lower{};

    CodePage()
    {
        QStringDecoder decoder("windows-1251");
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QString ch = decoder.decode(QByteArrayView(&byte, 1));
            // Byte 0 decodes to a null character, which the check rejects, so it is let through
            // separately; any other byte that gives no single character becomes '?'.
            toUnicode[b] = ch.size() == 1 && !ch.at(0).isNull() ? ch.at(0).unicode()
                           : b == 0                             ? u'\0'
                                                                : u'?';
            upper[b] = lower[b] = byte;
        }
        for (int b = 0; b < 256; ++b) {
            // A byte that merely fell back to '?' is left out: a later insert overwrites an
            // earlier one, and '?' would no longer map back to 0x3F.
            if (toUnicode[b] != u'?' || b == '?')
                fromUnicode.insert(toUnicode[b], char(b));
        }
        for (std::size_t u = 0; u < fromAscii.size(); ++u)
            fromAscii[u] = fromUnicode.value(char16_t(u), '?');
        for (int b = 0; b < 256; ++b) {
            const QChar ch(toUnicode[b]);
            if (!ch.isLetter())
                continue;
            // A letter whose other case has no byte in the page keeps its own: 0xFF (я) becomes
            // 0xDF (Я), but 0xB5 (µ) stays, as its capital U+039C is not in the table.
            upper[b] = fromUnicode.value(ch.toUpper().unicode(), char(b));
            lower[b] = fromUnicode.value(ch.toLower().unicode(), char(b));
        }
    }
};

const CodePage &codePage()
{
    static const CodePage page;
    return page;
}

QByteArray mapBytes(const QByteArray &s, const std::array<char, 256> &table)
{
    QByteArray out(s.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i)
        out[i] = table[static_cast<unsigned char>(s[i])];
    return out;
}

} // namespace

QString toScreen(const QByteArray &cp1251)
{
    const auto &page = codePage();
    QString out(cp1251.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < cp1251.size(); ++i)
        out[i] = QChar(page.toUnicode[static_cast<unsigned char>(cp1251[i])]);
    return out;
}

// Gives one byte per UTF-16 unit, '?' where the page has none, so a character held as a surrogate
// pair becomes two '?'.
QByteArray fromScreen(const QString &screen)
{
    const auto &page = codePage();
    QByteArray out(screen.size(), Qt::Uninitialized);
    char *to = out.data();
    for (const QChar ch : screen) {
        const char16_t u = ch.unicode();
        *to++ = u < page.fromAscii.size() ? page.fromAscii[u] : page.fromUnicode.value(u, '?');
    }
    return out;
}

QByteArray cp(const char *utf8)
{
    return fromScreen(QString::fromUtf8(utf8));
}

QByteArray trimmedLeft(const QByteArray &s)
{
    qsizetype begin = 0;
    while (begin < s.size() && isBlank(s[begin]))
        ++begin;
    return s.mid(begin);
}

QByteArray trimmedRight(const QByteArray &s)
{
    qsizetype end = s.size();
    while (end > 0 && isBlank(s[end - 1]))
        --end;
    return s.left(end);
}

QByteArray trimmed(const QByteArray &s)
{
    return trimmedView(s).toByteArray();
}

QByteArray upperLatin(const QByteArray &s)
{
    QByteArray out = s;
    for (char &c : out) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
    return out;
}

// Folds a to z alone: 0xE0 (а) and 0xC0 (А) differ here, though equalsIgnoreCase takes them as
// equal.
bool equalsLatinCase(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    return upperLatin(a) == upperLatin(b);
}

QByteArray upperAll(const QByteArray &s)
{
    return mapBytes(s, codePage().upper);
}

QByteArray lowerAll(const QByteArray &s)
{
    return mapBytes(s, codePage().lower);
}

bool equalsIgnoreCase(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    const auto &upper = codePage().upper;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (upper[static_cast<unsigned char>(a[i])] != upper[static_cast<unsigned char>(b[i])])
            return false;
    }
    return true;
}

size_t hashIgnoreCase(QByteArrayView s, size_t seed)
{
    // FNV-1a over the upper-case bytes.
    const auto &upper = codePage().upper;
    size_t hash = seed ^ size_t(14695981039346656037ull);
    for (const char c : s) {
        hash ^= static_cast<unsigned char>(upper[static_cast<unsigned char>(c)]);
        hash *= size_t(1099511628211ull);
    }
    return hash;
}

namespace {

const QCollator &collator()
{
    // Built once, so the locale in force at the first call stays for the whole run.
    static const QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

} // namespace

// Zero does not mean equal bytes, since case is ignored.
int collate(const QByteArray &a, const QByteArray &b)
{
    return collator().compare(toScreen(a), toScreen(b));
}

// Keys order as collate does, with the conversion done once per string instead of at each
// comparison of a sort.
QCollatorSortKey collationKey(const QByteArray &s)
{
    return collator().sortKey(toScreen(s));
}

} // namespace text
