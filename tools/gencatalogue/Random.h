#pragma once

#include <QStringList>
#include <cstdint>
#include <random>

// A seeded source of choices. The Mersenne twister's sequence is fixed by the C++ standard, and
// the draws below use no library distribution, so a seed gives the same catalogue everywhere.
class Random {
public:
    explicit Random(std::uint32_t seed)
        : m_engine(seed)
    {}

    // 0 to n - 1.
    int below(int n) { return int(m_engine() % std::uint32_t(n)); }
    int between(int low, int high) { return low + below(high - low + 1); }
    bool chance(int percent) { return below(100) < percent; }
    std::uint32_t next() { return m_engine(); }

    QString pick(const QStringList &items) { return items.at(below(int(items.size()))); }

    // A few distinct items of the list, in the list's order.
    QStringList pickSome(const QStringList &items, int count)
    {
        QStringList chosen;
        int left = count;
        for (qsizetype i = 0; i < items.size() && left > 0; ++i) {
            if (below(int(items.size() - i)) < left) {
                chosen.append(items.at(i));
                --left;
            }
        }
        return chosen;
    }

private:
    std::mt19937 m_engine;
};
