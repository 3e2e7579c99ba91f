/*
 * Builds the text of a model's data file and merges models' prices into an existing price list,
 * all in memory. mergePrices() takes the list apart with layoutOf(), replaces or appends lines by
 * index, and joins it again with textOf(). It then parses the result as a PriceList and looks up
 * each model, since a line in the right place can still be hidden by an earlier one. Models that
 * are missed have their lines moved to the front, and a second check reports those still missed.
 */
#include "tools/spreadsheet/CatalogueText.h"

#include "catalogue/PriceList.h"
#include "toolkit/text/Text.h"

#include <QHash>

#include <algorithm>

namespace sheet {

namespace {

void appendUpperHex(QByteArray &out, QByteArrayView bytes)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    const qsizetype at = out.size();
    out.resize(at + 2 * bytes.size());
    char *p = out.data() + at;
    for (const char c : bytes) {
        // Where char is signed, a byte such as 0xE9 would be negative and index before the table;
        // as unsigned it gives 'E' and '9'.
        const auto b = static_cast<unsigned char>(c);
        *p++ = digits[b >> 4];
        *p++ = digits[b & 15];
    }
}

// The first column of a price list line, as the line's model.
QByteArrayView firstColumn(QByteArrayView line)
{
    if (line.endsWith('\r'))
        line.chop(1);
    const qsizetype separator = line.indexOf(';');
    return separator < 0 ? line : line.first(separator);
}

struct Layout {
    QList<QByteArray> lines; // without their LF; a CR kept where the file had one
    QByteArray tail;         // from the Ctrl-Z on
    bool endsWithLf = true;
};

// Splits so that textOf() can give the same bytes back. "a\nb" gives two lines and endsWithLf
// false; "a\n" splits into "a" and an empty piece, which is removed, so that it does not come back
// as an extra line. An empty text gives no lines.
Layout layoutOf(const QByteArray &existing)
{
    Layout layout;
    const qsizetype eof = existing.indexOf('\x1a');
    const QByteArray visible = eof < 0 ? existing : existing.left(eof);
    layout.tail = eof < 0 ? QByteArray() : existing.mid(eof);
    layout.lines = visible.split('\n');
    layout.endsWithLf = visible.isEmpty() || visible.endsWith('\n');
    if (layout.endsWithLf)
        layout.lines.removeLast();
    return layout;
}

QByteArray textOf(const Layout &layout)
{
    QByteArray out;
    for (const QByteArray &line : layout.lines)
        out += line + '\n';
    // The loop ends every line with LF, so the last one is taken off again where the text had
    // none.
    if (!layout.endsWithLf && !out.isEmpty())
        out.chop(1);
    return out + layout.tail;
}

bool findsOwnLine(const PriceList &list, const PriceLine &line)
{
    const qsizetype index = list.findLine(line.model);
    return index >= 0 && list.columnView(index, 1) == line.purchase &&
           list.columnView(index, 2) == line.used && list.columnView(index, 3) == line.fresh;
}

} // namespace

QByteArray dataFileText(const QByteArray &modelName, QByteArrayView joinedLines,
                        QByteArrayView photo)
{
    static const QByteArray general = '[' + text::cp("общие") + "]\r\n";
    static const QByteArray name = text::cp("Название") + '=';
    static const QByteArray file = "\r\n[File]\r\nFoto_1=";
    QByteArray out;
    // The hexadecimal text takes two bytes for each photo byte, and the 4 are the two CR LF pairs
    // added here.
    out.reserve(general.size() + name.size() + modelName.size() + joinedLines.size() + file.size() +
                2 * photo.size() + 4);
    out += general;
    out += name;
    out += modelName;
    out += "\r\n";
    out += joinedLines;
    out += file;
    appendUpperHex(out, photo);
    out += "\r\n";
    return out;
}

QByteArray dataFileText(const QByteArray &modelName, const QList<QByteArray> &lines,
                        QByteArrayView photo)
{
    QByteArray joined;
    for (const QByteArray &line : lines)
        joined += line + "\r\n";
    return dataFileText(modelName, joined, photo);
}

QByteArray PriceLine::text(QByteArrayView end) const
{
    QByteArray out;
    out.reserve(model.size() + purchase.size() + used.size() + fresh.size() + 4 + end.size());
    for (const QByteArray *column : {&model, &purchase, &used, &fresh}) {
        out += *column;
        out += ';';
    }
    out += end;
    return out;
}

MergedPrices mergePrices(const QByteArray &existing, const std::vector<PriceLine> &lines)
{
    Layout layout = layoutOf(existing);
    QHash<QByteArray, qsizetype> wanted; // model -> index into lines
    // A later entry with the same model overwrites the earlier index, so the later one replaces
    // the existing line and the earlier one is appended below.
    for (qsizetype i = 0; i < qsizetype(lines.size()); ++i)
        wanted.insert(lines[size_t(i)].model, i);
    std::vector<qsizetype> placed(lines.size(), -1); // the layout line of each model's line
    for (qsizetype at = 0; at < layout.lines.size(); ++at) {
        const auto model = wanted.constFind(firstColumn(layout.lines.at(at)).toByteArray());
        // Only the first line of a model is replaced; a repeated line further down keeps its
        // bytes.
        if (model == wanted.cend() || placed[size_t(*model)] >= 0)
            continue;
        placed[size_t(*model)] = at;
        // Only the CR is given here, because textOf() adds the LF.
        layout.lines[at] = lines[size_t(*model)].text("\r");
    }
    if (!layout.endsWithLf && !layout.lines.isEmpty()) {
        layout.lines.last() += '\r';
        layout.endsWithLf = true;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (placed[i] < 0) {
            // The size before the append is the index the new line gets.
            placed[i] = layout.lines.size();
            layout.lines.append(lines[i].text("\r"));
        }
    }

    // Lines the look-up misses go to the front, where only shorter names stand before them.
    const auto missed = [&](const QByteArray &text) {
        const PriceList list = PriceList::fromBytes(text);
        std::vector<std::size_t> out;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (!findsOwnLine(list, lines[i]))
                out.push_back(i);
        }
        return out;
    };
    MergedPrices merged{textOf(layout), {}};
    std::vector<std::size_t> moving = missed(merged.text);
    if (moving.empty())
        return merged;
    // A line's model cannot contain a longer name, so shorter names in front do not hide longer
    // ones: "A1" before "A10" lets both be found, while the other order would answer "A1" with the
    // line of "A10".
    std::stable_sort(moving.begin(), moving.end(), [&](std::size_t a, std::size_t b) {
        return lines[a].model.size() < lines[b].model.size();
    });
    std::vector<bool> moved(size_t(layout.lines.size()), false);
    QList<QByteArray> front;
    for (const std::size_t i : moving) {
        front.append(layout.lines.at(placed[i]));
        moved[size_t(placed[i])] = true;
    }
    // The remaining lines follow in their old order, each taken once. The indexes in placed refer
    // to the old order and no longer fit after this.
    for (qsizetype at = 0; at < layout.lines.size(); ++at) {
        if (!moved[size_t(at)])
            front.append(layout.lines.at(at));
    }
    layout.lines = front;
    merged.text = textOf(layout);
    for (const std::size_t i : missed(merged.text))
        merged.shadowed.append(lines[i].model);
    return merged;
}

} // namespace sheet
