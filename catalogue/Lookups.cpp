#include "catalogue/udmData.h"

#include "toolkit/Text.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

char upperLatin(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

bool equalsLatinCase(QByteArrayView a, QByteArrayView b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return upperLatin(x) == upperLatin(y); });
}

bool isBlank(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

QByteArrayView trimmedView(QByteArrayView s)
{
    while (!s.isEmpty() && isBlank(s.front()))
        s = s.sliced(1);
    while (!s.isEmpty() && isBlank(s.back()))
        s.chop(1);
    return s;
}

// Replaces the first occurrence again and again, as many times as it takes. The text is a gap
// buffer: `done` holds what lies before the scan point and `ahead` the rest, reversed, so that
// its next byte is at the back. `done` never holds an occurrence of its own, so looking at its
// end after every byte moved finds the first occurrence of the whole text, also one that begins
// before the scan point; nothing is searched twice from the start.
class RepeatedReplacement {
public:
    RepeatedReplacement(const QByteArray &text, const QByteArray &searched,
                        const QByteArray &replacement)
        : m_ahead(text.rbegin(), text.rend())
        , m_searched(searched.constData(), size_t(searched.size()))
        , m_replacement(replacement.constData(), size_t(replacement.size()))
    {
        m_done.reserve(size_t(text.size()));
    }

    QByteArray run()
    {
        while (scanToOccurrence()) {
            // Put the replacement in front of the occurrence just found ...
            stepBack(m_searched.size());
            m_ahead.append(m_replacement.rbegin(), m_replacement.rend());
            // ... then delete the first occurrence: that one, or an earlier one that the
            // replacement forms with the text around it.
            scanToOccurrence();
            m_done.resize(m_done.size() - m_searched.size());
        }
        return QByteArray(m_done.data(), qsizetype(m_done.size()));
    }

private:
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

    std::string m_done;
    std::string m_ahead;
    const std::string_view m_searched;
    const std::string_view m_replacement;
};

} // namespace

const TPhone *FindPhone(const QByteArray &modelName, const TPhoneList &list)
{
    const auto found = std::find_if(list.begin(), list.end(), [&](const auto &phone) {
        return equalsLatinCase(phone->ModelName, modelName);
    });
    return found == list.end() ? nullptr : found->get();
}

QByteArray GetParamValue(const TPhone &phone, const QByteArray &fieldName)
{
    QByteArray result;
    for (const QByteArray &line : phone.Params) {
        const qsizetype equals = line.indexOf('=');
        const QByteArrayView name =
            equals < 0 ? QByteArrayView() : trimmedView(QByteArrayView(line).first(equals));
        if (equalsLatinCase(name, fieldName))
            result = text::trimmed(equals < 0 ? line : line.mid(equals + 1));
    }
    return result;
}

QByteArray ReplaceAll(const QByteArray &text, const QByteArray &searched,
                      const QByteArray &replacement)
{
    if (searched.isEmpty())
        return text;
    // Each repeated pass shortens the text, so the repetition ends. With a replacement at least
    // as long it may not ("aab" with "ab" by "ba" comes back to "aab"), so each occurrence of the
    // given text is replaced once.
    if (replacement.size() < searched.size())
        return RepeatedReplacement(text, searched, replacement).run();
    return QByteArray(text).replace(searched, replacement);
}

QByteArray ChooseText(bool condition, const QByteArray &whenTrue, const QByteArray &whenFalse)
{
    return condition ? whenTrue : whenFalse;
}
