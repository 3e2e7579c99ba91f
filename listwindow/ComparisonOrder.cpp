/*
 * Sorts the positions of a row's values rather than the values themselves. Each value becomes one
 * entry holding its index and whatever it is compared by, the entries are sorted, and their
 * indexes are read back in the new order. The toggle is separate state: it remembers the last
 * ordering so that repeating it can run the other way.
 */
#include "listwindow/ComparisonOrder.h"

#include "catalogue/udmData.h"
#include "listwindow/FirstNumber.h"
#include "listwindow/ListTexts.h"
#include "toolkit/Text.h"

#include <QCollatorSortKey>
#include <algorithm>
#include <optional>

namespace {

struct Entry {
    qsizetype index;
    bool empty;
    std::optional<double> number;
    std::optional<QCollatorSortKey> key; // for the values without a number
};

Entry entryOf(qsizetype index, const QByteArray &value)
{
    Entry entry{index, text::trimmedView(value).isEmpty(), firstNumber(value), std::nullopt};
    // The collation key is built once per value here, not at each comparison of the sort.
    if (!entry.empty && !entry.number) {
        const listtext::Texts &words = listtext::texts();
        entry.key = text::collationKey(ReplaceAll(ReplaceAll(value, words.yesMark, words.yesWord),
                                                  words.noMark, words.noWord));
    }
    return entry;
}

// Numbers, then texts, then empty values.
int group(const Entry &entry)
{
    return entry.empty ? 2 : entry.number ? 0 : 1;
}

bool ascending(const Entry &a, const Entry &b)
{
    if (group(a) != group(b))
        return group(a) < group(b);
    // Both entries are in the same group here, so b holds a number or a key whenever a does.
    if (a.number)
        return *a.number < *b.number;
    if (a.key)
        return a.key->compare(*b.key) < 0;
    return false;
}

} // namespace

std::vector<qsizetype> comparisonOrder(const QList<QByteArray> &values, bool descending)
{
    std::vector<Entry> entries;
    entries.reserve(size_t(values.size()));
    for (qsizetype i = 0; i < values.size(); ++i)
        entries.push_back(entryOf(i, values[i]));
    std::stable_sort(entries.begin(), entries.end(), ascending);
    if (descending) {
        // Equal values swap places too: "5", "7", "5", "" gives 0, 2, 1, 3 ascending and 1, 2, 0,
        // 3 descending.
        const auto firstEmpty = std::find_if(entries.begin(), entries.end(),
                                             [](const Entry &entry) { return entry.empty; });
        std::reverse(entries.begin(), firstEmpty);
    }
    std::vector<qsizetype> order;
    order.reserve(entries.size());
    for (const Entry &entry : entries)
        order.push_back(entry.index);
    return order;
}

bool OrderToggle::descendingNext(const QByteArray &field, const QList<QByteArray> &models) const
{
    // The models are compared in sequence, so a moved column makes the next ordering ascending
    // again.
    return m_any && field == m_field && models == m_models && !m_descending;
}

void OrderToggle::remember(const QByteArray &field, bool descending,
                           const QList<QByteArray> &models)
{
    m_any = true;
    m_field = field;
    m_descending = descending;
    m_models = models;
}
