/*
 * Reads texts through firstNumber to bound values and to order them; a text without a number stays
 * an absent optional and is not taken as zero.
 */
#include "listwindow/NumericRange.h"

#include "listwindow/FirstNumber.h"

#include <algorithm>
#include <vector>

NumericRange NumericRange::fromTexts(QByteArrayView fromText, QByteArrayView toText)
{
    return {firstNumber(fromText), firstNumber(toText)};
}

bool NumericRange::contains(QByteArrayView value) const
{
    const std::optional<double> number = firstNumber(value);
    return number && (!from || *number >= *from) && (!to || *number <= *to);
}

TStrings orderByNumbers(const TStrings &values)
{
    struct Entry {
        std::optional<double> number;
        qsizetype index;
    };
    // Each number is read once here, not again at every comparison of the sort.
    std::vector<Entry> entries;
    entries.reserve(size_t(values.size()));
    for (qsizetype i = 0; i < values.size(); ++i)
        entries.push_back({firstNumber(values[i]), i});
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        if (a.number && b.number)
            return *a.number < *b.number;
        // Two values without numbers are equivalent, so the stable sort keeps their order: "10",
        // "нет", "2" becomes "2", "10", "нет".
        return a.number && !b.number;
    });
    TStrings ordered;
    ordered.reserve(values.size());
    for (const Entry &entry : entries)
        ordered.append(values[entry.index]);
    return ordered;
}
