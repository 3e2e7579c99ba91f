// The price list reader against the plain reading of the file the price rows are defined by:
// scan from the first line, first line holding the name wins, columns counted by ";".

#include "FuzzSupport.h"
#include "catalogue/PriceList.h"

#include <algorithm>

namespace {

// The text the price rows are read from: up to the end-of-file mark, without carriage returns.
QByteArray plainText(const QByteArray &content)
{
    QByteArray textPart = content;
    const qsizetype eof = textPart.indexOf('\x1a');
    if (eof >= 0)
        textPart.truncate(eof);
    textPart.replace('\r', QByteArray());
    return textPart;
}

QByteArray plainPrice(QByteArrayView textPart, const QByteArray &model, int column)
{
    while (!model.isEmpty() && !textPart.isEmpty()) {
        const qsizetype end = textPart.indexOf('\n');
        const QByteArrayView line = end < 0 ? textPart : textPart.first(end);
        textPart = end < 0 ? QByteArrayView() : textPart.sliced(end + 1);
        if (!line.contains(model))
            continue;
        QByteArray result;
        int separators = 0;
        for (const char c : line) {
            if (c == ';')
                ++separators;
            else if (separators == column)
                result.append(c);
        }
        return result;
    }
    return "____";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const int column = data[0] % 6;
    QByteArray content = fuzz::bytes(data + 1, size - 1);
    const QByteArray model = fuzz::takeUntil(content, '\n');
    const PriceList list = PriceList::fromBytes(content);
    const QByteArray textPart = plainText(content);
    FUZZ_EXPECT(list.price(model, column) == plainPrice(textPart, model, column));
    // Names taken from the list itself exercise the index on names that do occur.
    const qsizetype step = std::max<qsizetype>(97, content.size() / 16);
    for (qsizetype at = 0; at + 4 <= content.size(); at += step) {
        const QByteArray inner = content.mid(at, 4 + at % 7);
        FUZZ_EXPECT(list.price(inner, column) == plainPrice(textPart, inner, column));
    }
    return 0;
}
