/*
 * Turns the raw values of one catalogue field into chart rows and rows into a plain-text
 * description. chartRow strips the yes and no marks from each value, looks for a number in what is
 * left and either makes a bar or sets the value aside; the word after each number then votes for
 * the unit of the whole row. chartDescription works from the finished rows alone and reads the
 * original values again, so that marks come out as words.
 */
#include "listwindow/parts/ChartRows.h"

#include "listwindow/parts/FirstNumber.h"
#include "listwindow/parts/ShownValue.h"
#include "toolkit/text/Text.h"

#include <map>

namespace {

bool isLetter(char c)
{
    // A plain char may be signed, which would make the Cyrillic bytes negative and fail every
    // range test. In Windows-1251 the letters А to я fill 0xC0 to 0xFF, with Ё and ё apart at 0xA8
    // and 0xB8.
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u >= 0xC0 || u == 0xA8 || u == 0xB8;
}

qsizetype blanksEnd(const QByteArray &text, qsizetype from)
{
    // 0xA0 is the no-break space of Windows-1251.
    while (from < text.size() && (text::isBlank(text[from]) || uchar(text[from]) == 0xA0))
        ++from;
    return from;
}

qsizetype wordEnd(const QByteArray &text, qsizetype from)
{
    qsizetype end = from;
    while (end < text.size() &&
           (isLetter(text[end]) || ((text[end] == '.' || text[end] == '/') && end > from)))
        ++end;
    // A slash with no letter after it is not part of the unit: "км/" gives "км", while the dot of
    // "руб." stays.
    while (end > from && text[end - 1] == '/')
        --end;
    return end;
}

// A lone "x" between numbers, as in "128 x 160 пикселей" or "104 x 43 x 16 мм".
bool isTimesSign(const QByteArray &word)
{
    static const QByteArray cyrillicX = text::cp("х");
    return word == "x" || word == cyrillicX;
}

// The word right after a value's number, with the dots and slashes inside a unit such as "руб."
// or "км/ч"; the numbers of a size ("128 x 160 пикселей") are passed to the word after them.
QByteArray unitAfter(const QByteArray &text, qsizetype from)
{
    for (;;) {
        from = blanksEnd(text, from);
        const qsizetype end = wordEnd(text, from);
        QByteArray word = text.mid(from, end - from);
        const qsizetype next = blanksEnd(text, end);
        // For "104 x 43 x 16 мм" the scan starts after 104, jumps over "x 43" and "x 16" and
        // returns "мм". An "x" with no digit after it is returned as the word itself.
        if (!isTimesSign(word) || next == text.size() || text[next] < '0' || text[next] > '9')
            return word;
        // The number's end counts from the start of the slice, so next is added to get back to a
        // position in text.
        from = next + numberInValue(QByteArrayView(text).sliced(next))->end;
    }
}

QByteArray mostFrequent(const std::vector<QByteArray> &units)
{
    std::map<QByteArray, int> counts;
    QByteArray best;
    int bestCount = 0;
    for (const QByteArray &unit : units) {
        const int count = ++counts[unit];
        // Only a strictly higher count replaces the best, so in a tie the unit that reached the
        // count first wins: "г", "кг", "кг", "г" gives "кг". No units give an empty text.
        if (count > bestCount) {
            best = unit;
            bestCount = count;
        }
    }
    return best;
}

} // namespace

ChartRow chartRow(const QByteArray &field, const std::vector<ChartValue> &values)
{
    ChartRow row{field, {}, {}, {}};
    std::vector<QByteArray> units;
    for (const ChartValue &value : values) {
        const QByteArray shown = shownValue(value.value).text;
        const std::optional<NumberInValue> number = numberInValue(shown);
        if (!number) {
            row.withoutNumber.push_back(value);
            continue;
        }
        // The bar keeps the value with its marks, while number->end below is a position in shown
        // and must not be used on value.value.
        row.bars.push_back({value.model, value.value, number->number});
        if (QByteArray unit = unitAfter(shown, number->end); !unit.isEmpty())
            units.push_back(std::move(unit));
    }
    row.unit = mostFrequent(units);
    return row;
}

QString chartDescription(const std::vector<ChartRow> &rows)
{
    QStringList lines;
    for (const ChartRow &row : rows) {
        QString title = text::toScreen(row.field);
        if (!row.unit.isEmpty())
            title += QStringLiteral(", ") + text::toScreen(row.unit);
        lines << title;
        for (const ChartBar &bar : row.bars)
            lines << text::toScreen(bar.model) + QStringLiteral(": ") + valueInWords(bar.value);
        // Values without a number follow all the bars, so the lines may not keep the order in
        // which the models were given.
        for (const ChartValue &value : row.withoutNumber)
            lines << text::toScreen(value.model) + QStringLiteral(": ") +
                         valueInWords(value.value) + QStringLiteral(" (нет числа)");
    }
    return lines.join(u'\n');
}
