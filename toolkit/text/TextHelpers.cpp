#include "toolkit/text/TextHelpers.h"

#include "toolkit/text/Error.h"
#include "toolkit/text/Text.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

// Base^exponent in the arithmetic of quint64, which wraps around modulo 2^64.
quint64 power(quint64 base, size_t exponent)
{
    quint64 result = 1;
    for (; exponent > 0; exponent >>= 1) {
        if (exponent & 1)
            result *= base;
        base *= base;
    }
    return result;
}

// A text as an error message quotes it: a long one by its start.
QString quoted(const QByteArray &text)
{
    constexpr qsizetype Shown = 40;
    const QString start = text::toScreen(text.left(Shown));
    return u'"' + start + (text.size() > Shown ? QStringLiteral("...\"") : QStringLiteral("\""));
}

[[noreturn]] void refuseEndless(const QByteArray &searched, const QByteArray &replacement,
                                const QString &reason)
{
    throw AppError(QStringLiteral("Замена %1 на %2 не закончится: %3.")
                       .arg(quoted(searched), quoted(replacement), reason));
}

size_t sizeBound(const QByteArray &text)
{
    return 16 * size_t(text.size()) + 64 * 1024;
}

[[noreturn]] void refuseGrowth(const QByteArray &searched, const QByteArray &replacement,
                               size_t bound)
{
    refuseEndless(searched, replacement,
                  QStringLiteral("текст стал бы длиннее %1 байт").arg(bound));
}

// Each occurrence of the given text replaced once, from left to right.
QByteArray replacedOnce(const QByteArray &text, const QByteArray &searched,
                        const QByteArray &replacement)
{
    size_t occurrences = 0;
    for (qsizetype at = text.indexOf(searched); at >= 0;
         at = text.indexOf(searched, at + searched.size()))
        ++occurrences;
    const size_t resultSize =
        size_t(text.size()) + occurrences * size_t(replacement.size() - searched.size());
    if (resultSize > sizeBound(text))
        refuseGrowth(searched, replacement, sizeBound(text));
    return QByteArray(text).replace(searched, replacement);
}

// Replaces the first occurrence again and again, as many times as it takes. The text is a gap
// buffer: `done` holds what lies before the scan point and `ahead` the rest, reversed, so that
// its next byte is at the back. `done` never holds an occurrence of its own, so looking at its
// end after every byte moved finds the first occurrence of the whole text, also one that begins
// before the scan point; nothing is searched twice from the start.
//
// A replacement longer than the searched text lengthens the text by every step: past a bound
// the steps are taken for endless. One of the same length keeps the length, so endless steps
// come back to a text seen before; a fingerprint of the text, kept up to date in the few bytes
// each step changes, finds that return (Brent's way: the text at step 2^k is compared with each
// later one up to step 2^(k+1)).
class RepeatedReplacement {
public:
    RepeatedReplacement(const QByteArray &text, const QByteArray &searched,
                        const QByteArray &replacement)
        : m_ahead(text.rbegin(), text.rend())
        , m_searched(searched.constData(), size_t(searched.size()))
        , m_replacement(replacement.constData(), size_t(replacement.size()))
        , m_sizeBound(sizeBound(text))
    {
        m_done.reserve(size_t(text.size()));
    }

    QByteArray run()
    {
        const bool sameLength = m_replacement.size() == m_searched.size();
        if (sameLength)
            startWatching();
        while (scanToOccurrence()) {
            if (sameLength)
                replaceWatched();
            else
                replaceFirstOccurrence();
            if (m_done.size() + m_ahead.size() > m_sizeBound)
                refuseGrowth(searched(), replacement(), m_sizeBound);
        }
        return QByteArray(m_done.data(), qsizetype(m_done.size()));
    }

private:
    // One step, with done ending in the first occurrence.
    void replaceFirstOccurrence()
    {
        // Put the replacement in front of the occurrence just found ...
        stepBack(m_searched.size());
        m_ahead.append(m_replacement.rbegin(), m_replacement.rend());
        // ... then delete the first occurrence: that one, or an earlier one that the
        // replacement forms with the text around it.
        scanToOccurrence();
        m_done.resize(m_done.size() - m_searched.size());
    }

    // A step of a replacement as long as the searched text changes only the bytes from less than
    // the searched text's length before the occurrence to its end: the first occurrence after the
    // insertion cannot begin earlier, and the bytes after the occurrence keep their places.
    void replaceWatched()
    {
        const size_t end = m_done.size();
        const size_t from = end - std::min(end, 2 * m_searched.size() - 1);
        const quint64 before = windowFingerprint(from, end);
        replaceFirstOccurrence();
        m_fingerprint = m_fingerprint - before + windowFingerprint(from, end);
        if (m_fingerprint == m_seenFingerprint && currentText() == m_seenText)
            refuseEndless(searched(), replacement(),
                          QStringLiteral("текст возвращается к прежнему виду"));
        if (++m_stepsSinceSeen == m_stepsToNextSeen) {
            m_seenText = currentText();
            m_seenFingerprint = m_fingerprint;
            m_stepsSinceSeen = 0;
            m_stepsToNextSeen *= 2;
        }
    }

    void startWatching()
    {
        m_seenText = currentText();
        m_fingerprint = windowFingerprint(0, m_seenText.size());
        m_seenFingerprint = m_fingerprint;
    }

    // The fingerprint's terms of the bytes at positions from to end.
    quint64 windowFingerprint(size_t from, size_t end) const
    {
        quint64 sum = 0;
        quint64 weight = power(FingerprintBase, from);
        for (size_t at = from; at < end; ++at) {
            sum += weight * (quint64(byteAt(at)) + 1);
            weight *= FingerprintBase;
        }
        return sum;
    }

    unsigned char byteAt(size_t position) const
    {
        const char byte = position < m_done.size()
                              ? m_done[position]
                              : m_ahead[m_ahead.size() - 1 - (position - m_done.size())];
        return static_cast<unsigned char>(byte);
    }

    std::string currentText() const
    {
        return m_done + std::string(m_ahead.rbegin(), m_ahead.rend());
    }

    // Moves bytes from ahead to done until done ends with the searched text.
    bool scanToOccurrence()
    {
        while (!m_ahead.empty()) {
            m_done.push_back(m_ahead.back());
            m_ahead.pop_back();
            if (m_done.back() == m_searched.back() && m_done.ends_with(m_searched))
                return true;
        }
        return false;
    }

    void stepBack(size_t count)
    {
        m_ahead.append(m_done.rbegin(), m_done.rbegin() + std::ptrdiff_t(count));
        m_done.resize(m_done.size() - count);
    }

    QByteArray searched() const
    {
        return QByteArray(m_searched.data(), qsizetype(m_searched.size()));
    }
    QByteArray replacement() const
    {
        return QByteArray(m_replacement.data(), qsizetype(m_replacement.size()));
    }

    // Odd, so that no power of it is zero modulo 2^64.
    static constexpr quint64 FingerprintBase = 0x9e3779b97f4a7c15;

    std::string m_done;
    std::string m_ahead;
    const std::string_view m_searched;
    const std::string_view m_replacement;
    const size_t m_sizeBound;
    quint64 m_fingerprint = 0;
    std::string m_seenText;
    quint64 m_seenFingerprint = 0;
    size_t m_stepsSinceSeen = 0;
    size_t m_stepsToNextSeen = 1;
};

} // namespace

QByteArray ReplaceAll(const QByteArray &text, const QByteArray &searched,
                      const QByteArray &replacement)
{
    if (searched.isEmpty())
        return text;
    // With the searched text inside the replacement every step leaves an occurrence: the steps
    // would never end, and each occurrence of the given text is replaced once instead.
    if (replacement.contains(searched))
        return replacedOnce(text, searched, replacement);
    return RepeatedReplacement(text, searched, replacement).run();
}

QByteArray ChooseText(bool condition, const QByteArray &whenTrue, const QByteArray &whenFalse)
{
    return condition ? whenTrue : whenFalse;
}
