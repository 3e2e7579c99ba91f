#include "catalogue/Phone.h"

#include "toolkit/text/Text.h"

#include <algorithm>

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
    // A line that begins with another byte than the name is passed over before its '=' is
    // looked for: its name, if it has one, begins with that byte. Filling the comparison table
    // looks up every shown field of every phone, and most lines differ at once.
    const bool byFirstByte = !fieldName.isEmpty() && !text::isBlank(fieldName.front());
    const char first = byFirstByte ? upperLatin(fieldName.front()) : 0;
    QByteArrayView result;
    for (const QByteArrayView line : phone.Params) {
        if (byFirstByte && !line.isEmpty() && !text::isBlank(line.front()) &&
            upperLatin(line.front()) != first)
            continue;
        const qsizetype equals = line.indexOf('=');
        const QByteArrayView name =
            equals < 0 ? QByteArrayView() : text::trimmedView(line.first(equals));
        if (equalsLatinCase(name, fieldName))
            result = text::trimmedView(equals < 0 ? line : line.sliced(equals + 1));
    }
    return result.toByteArray();
}
